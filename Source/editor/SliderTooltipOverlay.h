#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

// Draws the value tooltip of the slider being dragged: an image with a short white text, beside
// the slider's ball. It knows nothing of sliders; the slider hands it everything through the editor.
// All positions are in the overlay's coordinates, which are those of the sliders' parent.
class SliderTooltipOverlay : public juce::Component
{
private:
    juce::Image image;                // drawn at half its pixel size
    juce::Font font;
    juce::String text;
    juce::Point<float> startAnchor;   // its x places the tooltip for the whole drag
    juce::Point<float> anchor;        // its y, kept within [minY, maxY], places the tooltip
    bool shown = false;
    float minY = -std::numeric_limits<float>::infinity();
    float maxY = std::numeric_limits<float>::infinity();

public:
    SliderTooltipOverlay();

    void showTooltip (const juce::Image& newImage, const juce::Font& newFont, const juce::String& newText,
                      juce::Point<float> newStartAnchor, juce::Point<float> newAnchor, float newMinY, float newMaxY);
    void hideTooltip();
    void setTooltipText (const juce::String& newText);
    void setTooltipAnchor (juce::Point<float> newAnchor);

    bool isTooltipShown() const noexcept { return shown; }
    juce::Point<float> getTooltipAnchor() const noexcept { return anchor; }

    void paint (juce::Graphics& g) override;

private:
    void storeAnchor (juce::Point<float> newAnchor);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderTooltipOverlay)
};
