#pragma once

#include "ArtFonts.h"

// The style dropdown's header and open-list images. The header is a raised capsule naming the
// selected style where the dropdown takes its presses; the list hangs right below it (the
// dropdown draws it from y 34) with the two other styles, one of them lit as hovered.
class DropdownArt
{
public:
    static constexpr int pixelWidth = 276;
    static constexpr int headerPixelHeight = 135;
    static constexpr int longListPixelHeight = 179;
    static constexpr int shortListPixelHeight = 140;

    explicit DropdownArt (const ArtFonts& fontsToUse);

    juce::Image header (const juce::String& style, bool hovered) const;

    // rows: the two other styles, the lower index first; hoveredRow: 0 or 1.
    juce::Image list (const juce::StringArray& rows, int hoveredRow, int pixelHeight) const;

    // The header capsule in logical pixels of the header image.
    static juce::Rectangle<float> capsule();

private:
    const ArtFonts& fonts;
};
