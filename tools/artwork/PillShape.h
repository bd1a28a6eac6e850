#pragma once

#include <juce_graphics/juce_graphics.h>

// The outline of the editor's central body, shared by the background that paints it and the
// glow mask that must match it pixel for pixel.
namespace PillShape
{
    // A superellipse filling the given box: flatter sides than an ellipse, softer corners than a
    // rounded rectangle.
    juce::Path outline (juce::Rectangle<float> box);
}
