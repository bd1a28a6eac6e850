#pragma once

#include "ArtworkCatalogue.h"

// Pictures of the whole editor composed from the artwork, each image placed, scaled, turned and
// clipped the way its control draws it, to judge the art in place.
class WindowMockup
{
public:
    WindowMockup (const ArtworkCatalogue& catalogueToUse, const ArtFonts& fontsToUse);

    // Writes a few typical states of the window at twice the logical size.
    void writeTo (const juce::File& folder) const;

private:
    struct Scene
    {
        juce::String name;
        int style;
        float hue, expanse, mix;
        bool listOpen;
        int hoveredRow;
        int tooltipOn; // 0 none, 1 hue, 2 expanse
        juce::String tooltipText;
        float glowLevel;
    };

    const ArtworkCatalogue& catalogue;
    const ArtFonts& fonts;

    juce::Image compose (const Scene& scene) const;
    void drawBall (juce::Graphics& g, juce::Point<float> sliderOrigin, float trackX, float value) const;
    void drawKnob (juce::Graphics& g, float value) const;
    void drawDropdown (juce::Graphics& g, const Scene& scene) const;
    void drawTooltip (juce::Graphics& g, const juce::String& imageName, juce::Point<float> anchor, const juce::String& text) const;
    juce::Image glow (float level) const;
    juce::Image contactSheet() const;
};
