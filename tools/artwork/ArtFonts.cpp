/*
 * Loads three weights of one typeface from fixed paths when constructed, then hands out fonts of a
 * requested height from them. A face that fails to load throws from the constructor, so an
 * existing object has all three.
 */
#include "ArtFonts.h"

#include <stdexcept>

ArtFonts::ArtFonts()
    : regularFace (load ("Inter-Regular.otf")),
      mediumFace (load ("Inter-Medium.otf")),
      semiBoldFace (load ("Inter-SemiBold.otf"))
{
}

juce::Font ArtFonts::regular (float height) const { return sized (regularFace, height); }
juce::Font ArtFonts::medium (float height) const { return sized (mediumFace, height); }
juce::Font ArtFonts::semiBold (float height) const { return sized (semiBoldFace, height); }

juce::Typeface::Ptr ArtFonts::load (const juce::String& fileName)
{
    const juce::File file ("/usr/share/fonts/opentype/inter/" + fileName);
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString()
                                  + " (Debian package fonts-inter)");

    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    // The file was readable here, but its contents did not yield a typeface.
    if (face == nullptr)
        throw std::runtime_error ("cannot use " + file.getFullPathName().toStdString());

    return face;
}

juce::Font ArtFonts::sized (const juce::Typeface::Ptr& face, float height)
{
    juce::Font font (face);
    // Heights are in the units of the drawing context: 10.5 on a canvas of scale 3 covers 31.5
    // pixels.
    font.setHeight (height);
    return font;
}
