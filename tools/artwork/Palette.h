#pragma once

#include <juce_graphics/juce_graphics.h>

// One warm, quiet palette: the editor's window colour, its ink, and white light.
namespace Palette
{
    const juce::Colour window { 0xFFF0EBE5 };
    const juce::Colour ink { 0xFF696865 };
    const juce::Colour deepInk { 0xFF4A4946 };
    const juce::Colour light { 0xFFFFFFFF };
    const juce::Colour seashell { 0xFFFFF5EE };

    const juce::Colour bodyTop { 0xFFF7F3EF };
    const juce::Colour bodyBottom { 0xFFE8E2DB };
    const juce::Colour shade { 0xFF8A8178 };
    const juce::Colour groove { 0xFFDCD5CD };
    const juce::Colour faceTop { 0xFFFBF9F6 };
    const juce::Colour faceBottom { 0xFFE3DDD5 };
}
