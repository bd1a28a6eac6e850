#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor places each control and piece of artwork, in logical pixels of its fixed
// window. The artwork generator draws to these places and the controls take the mouse at them,
// so both read them from here.
namespace EditorGeometry
{
    constexpr int windowWidth = 413;
    constexpr int windowHeight = 434;
    const juce::Colour windowColour { 0xFFF0EBE5 };

    // Pixels per logical pixel of each kind of image.
    constexpr float backgroundScale = 3.0f;
    constexpr float controlScale = 2.0f;

    // The central body; the glow mask covers exactly this box, one pixel per logical pixel.
    const juce::Rectangle<float> bodyBounds { 31.0f, 35.0f, 350.0f, 364.0f };

    // The logo, which opens the maker's web page: integer window points, both ends included.
    const juce::Rectangle<int> logoArea { 201, 36, 40, 49 };

    // The sliders, and in their own coordinates the track: the ball's centre runs along trackX
    // from trackBottom (minimum) up to trackTop (maximum).
    const juce::Rectangle<int> hueSliderBounds { 115, 169, 60, 179 };
    const juce::Rectangle<int> expanseSliderBounds { 279, 169, 60, 179 };
    constexpr float hueSliderTrackX = 25.5f;
    constexpr float expanseSliderTrackX = 26.5f;
    constexpr float sliderTrackTop = 48.0f;
    constexpr float sliderTrackBottom = 143.0f;

    // The same tracks in window coordinates, where the background draws them.
    const float hueTrackX = (float) hueSliderBounds.getX() + hueSliderTrackX;
    const float expanseTrackX = (float) expanseSliderBounds.getX() + expanseSliderTrackX;
    const float trackMaximumY = (float) hueSliderBounds.getY() + sliderTrackTop;
    const float trackMinimumY = (float) hueSliderBounds.getY() + sliderTrackBottom;

    // The mix knob; its line turns about knobCentreInKnob, in the knob's own coordinates.
    const juce::Rectangle<int> knobBounds { 165, 208, 100, 100 };
    const juce::Point<float> knobCentreInKnob { 46.0f, 50.0f };
    const juce::Point<float> knobCentre = knobBounds.getPosition().toFloat() + knobCentreInKnob;
    // The knob clips its painting to its bounds: the turning line must stay within this radius.
    constexpr float knobReachRadius = 44.0f;
    constexpr float knobSweepRadians = 4.6076694f; // 264 degrees, clockwise on screen from the minimum
    constexpr float knobStartRadians = -knobSweepRadians * 0.5f;

    // The style dropdown and, in its own coordinates, where it draws and takes presses. The
    // header is drawn from headerTop, the open list from listTop, listOverlap above the header's
    // bottom edge. Closed, presses are taken in headerPressBand and the header lights up above
    // hoverBandBottom; open, presses from headerTop down to the list's end (or the dropdown's
    // bottom edge, which clips it) in the press band's columns.
    const juce::Rectangle<int> dropdownBounds { 148, 145, 130, 100 };
    constexpr float headerTop = 7.0f;
    constexpr float hoverBandBottom = 34.0f;
    constexpr float listOverlap = 40.0f;
    constexpr float listTop = 34.0f;
    const juce::Rectangle<int> headerPressBand { 20, 16, 97, 27 };

    // The artwork covers every press band: the header's face runs from headerTop to
    // headerFaceBottom and the open list's panel from listTop to one past the dropdown's bottom
    // edge (the long lists are drawn a little under half size, 89 of 179 pixels high), both
    // across faceLeft to faceRight, with corners of faceCornerRadius that keep clear of the
    // press band's columns.
    constexpr float faceLeft = 9.0f;
    constexpr float faceRight = 128.0f;
    constexpr float faceCornerRadius = 10.0f;
    constexpr float headerFaceBottom = 45.0f;
    constexpr float listPanelBottom = 101.0f;

    // Tooltip bubbles: the image's left edge lies 2 pixels left of the track, its bottom 4 below
    // the ball centre; the text box is centred 2 left of and 10 above the image's centre.
    constexpr float tooltipLeftOfAnchor = 2.0f;
    constexpr float tooltipBottomBelowAnchor = 4.0f;
}
