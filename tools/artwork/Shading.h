#pragma once

#include "ArtCanvas.h"

// The soft, raised look that every part of the artwork shares: light from above, a warm shadow
// below, a bright rim along the top edge.
namespace Shading
{
    // Lifts the shape off the surface beneath it; depth is the shadow's drop in logical pixels.
    void castRaised (ArtCanvas& canvas, const juce::Path& shape, float depth);

    // Fills the shape top to bottom and lights its upper rim.
    void fillRaised (ArtCanvas& canvas, const juce::Path& shape, juce::Colour top, juce::Colour bottom);

    // Sinks the shape into the surface: darker at its upper inside edge, lit along the lower one.
    void fillRecessed (ArtCanvas& canvas, const juce::Path& shape, juce::Colour fill, float depth);

    // A stroke of the given thickness with round ends.
    juce::Path roundedLine (juce::Line<float> line, float thickness);

    // Text pressed lightly into the surface, with a line of light under it.
    void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> area, juce::Colour colour);
}
