#pragma once

#include "ArtFonts.h"

#include <vector>

// The twenty images the editor embeds, each under the file name it is loaded by.
class ArtworkCatalogue
{
public:
    struct Entry
    {
        juce::String path; // relative to the art folder; the open lists live in a subfolder
        juce::Image image;
    };

    explicit ArtworkCatalogue (const ArtFonts& fonts);

    const std::vector<Entry>& entries() const noexcept { return items; }
    juce::Image find (const juce::String& fileName) const;

    // Writes every image as an 8-bit RGBA PNG; throws std::runtime_error on failure.
    void writeTo (const juce::File& folder) const;

    static void writePng (const juce::Image& image, const juce::File& file);

private:
    std::vector<Entry> items;
};
