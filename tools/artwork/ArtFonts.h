#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces the labels are drawn in: Inter, from Debian's fonts-inter. They are read from
// their files so that the artwork comes out the same on every machine that has the package.
class ArtFonts
{
public:
    // Throws std::runtime_error naming the package when a face cannot be read.
    ArtFonts();

    juce::Font regular (float height) const;
    juce::Font medium (float height) const;
    juce::Font semiBold (float height) const;

private:
    juce::Typeface::Ptr regularFace;
    juce::Typeface::Ptr mediumFace;
    juce::Typeface::Ptr semiBoldFace;

    static juce::Typeface::Ptr load (const juce::String& fileName);
    static juce::Font sized (const juce::Typeface::Ptr& face, float height);
};
