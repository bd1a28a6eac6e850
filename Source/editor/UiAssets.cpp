#include "editor/UiAssets.h"

#ifndef DOZA_DEV_IMAGE_FOLDER
 #define DOZA_DEV_IMAGE_FOLDER ""
#endif
#ifndef DOZA_SOURCE_ART_FOLDER
 #define DOZA_SOURCE_ART_FOLDER ""
#endif

namespace
{
juce::Image loadImageFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    if (auto image = juce::ImageFileFormat::loadFrom (file); image.isValid())
        return image;

    // JUCE's PNG decoder is the last resort, but only for bytes that start like a PNG: on a system
    // libpng, JUCE's error handler returns into libpng instead of jumping out, which crashes.
    juce::FileInputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.canUnderstand (stream) || ! stream.setPosition (0))
        return {};

    return png.decodeImage (stream);
}
} // namespace

UiImageFolders UiImageFolders::ofThisBuild()
{
    // The build gives the folder's absolute path: __FILE__ may be relative (ccache's base_dir, or
    // a build outside the tree), and a relative folder would be resolved against the host's
    // working directory.
    const juce::String sourceArtFolder (DOZA_SOURCE_ART_FOLDER);
    return { DOZA_DEV_IMAGE_FOLDER,
             juce::File::isAbsolutePath (sourceArtFolder) ? juce::File (sourceArtFolder) : juce::File() };
}

juce::Image loadUiImage (const juce::String& fileName, const void* data, int dataSize)
{
    return loadUiImage (fileName, data, dataSize, UiImageFolders::ofThisBuild());
}

juce::Image loadUiImage (const juce::String& fileName, const void* data, int dataSize,
                         const UiImageFolders& folders)
{
    if (data != nullptr)
        if (auto image = juce::ImageCache::getFromMemory (data, dataSize); image.isValid())
            return image;

    // Without a development folder the concatenation is a bare relative name; it must not be
    // resolved against whatever the host's working directory happens to be.
    const auto developmentPath = folders.developmentFolder + fileName;

    if (juce::File::isAbsolutePath (developmentPath))
        if (auto image = loadImageFile (juce::File (developmentPath)); image.isValid())
            return image;

    if (folders.sourceTreeFolder != juce::File())
        return loadImageFile (folders.sourceTreeFolder.getChildFile (fileName));

    return {};
}

juce::Font makeUiFont()
{
    struct Candidate
    {
        const char* typefaceName;
        const char* testWord;
    };

    // Decided from the installed families: asked for a family it lacks, JUCE on Windows reports
    // the requested name anyway, so the resolved typeface's name proves nothing there.
    const auto installed = juce::Font::findAllTypefaceNames();

    for (const auto& candidate : { Candidate { "Montserrat", "montserrat" }, Candidate { "Avenir", "avenir" } })
    {
        if (installed.contains (candidate.typefaceName, true))
            return { candidate.typefaceName, 12.0f, juce::Font::plain };

        // A family installed under a longer name, such as "Montserrat Medium", is asked for by it.
        for (const auto& family : installed)
            if (family.containsIgnoreCase (candidate.testWord))
                return { family, 12.0f, juce::Font::plain };
    }

    return { "Arial", 12.0f, juce::Font::plain };
}
