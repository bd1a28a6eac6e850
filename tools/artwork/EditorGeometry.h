#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor places each piece of artwork, in logical pixels of its fixed window. The art
// is drawn to fit these places, so they are the editor's numbers, not free design choices.
namespace EditorGeometry
{
    constexpr int windowWidth = 413;
    constexpr int windowHeight = 434;

    // Pixels per logical pixel of each kind of image.
    constexpr float backgroundScale = 3.0f;
    constexpr float controlScale = 2.0f;

    // The central body; the glow mask covers exactly this box, one pixel per logical pixel.
    const juce::Rectangle<float> bodyBounds { 31.0f, 35.0f, 350.0f, 364.0f };

    // Clickable logo area, both ends included.
    const juce::Rectangle<float> logoArea { 201.0f, 36.0f, 40.0f, 49.0f };

    constexpr float hueTrackX = 140.5f;
    constexpr float expanseTrackX = 305.5f;
    constexpr float trackMaximumY = 217.0f;
    constexpr float trackMinimumY = 312.0f;

    const juce::Point<float> knobCentre { 211.0f, 258.0f };
    const juce::Rectangle<float> knobBounds { 165.0f, 208.0f, 100.0f, 100.0f };
    // The knob clips its painting to its bounds: the turning line must stay within this radius.
    constexpr float knobReachRadius = 44.0f;
    constexpr float knobSweepRadians = 4.6076694f;
    constexpr float knobStartRadians = -knobSweepRadians * 0.5f;

    // The style dropdown and, in its own coordinates, where it draws and takes presses.
    const juce::Rectangle<float> dropdownBounds { 148.0f, 145.0f, 130.0f, 100.0f };
    constexpr float headerTop = 7.0f;
    constexpr float listTop = 34.0f;
    const juce::Rectangle<float> headerPressBand { 20.0f, 16.0f, 97.0f, 27.0f };

    // Tooltip bubbles: the image's left edge lies 2 pixels left of the track, its bottom 4 below
    // the ball centre; the text box is centred 2 left of and 10 above the image's centre.
    constexpr float tooltipLeftOfAnchor = 2.0f;
    constexpr float tooltipBottomBelowAnchor = 4.0f;
}
