#pragma once

#include "ArtFonts.h"

// The style dropdown's header and open-list images. The header is a raised face naming the
// selected style, covering every pixel where the dropdown takes a press on it; the list hangs
// from it (the dropdown draws it from y 34) down to the dropdown's bottom edge with the two
// other styles, each row across the whole band that chooses it, one of them lit as hovered.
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

    // The header's face in logical pixels of the header image.
    static juce::Rectangle<float> capsule();

private:
    const ArtFonts& fonts;
};
