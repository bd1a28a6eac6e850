/*
 * Checks where loadUiImage takes a picture from: embedded data first, then the development folder,
 * then the source tree, with an empty image when none of them has a usable one. The fixture
 * creates both folders under a temporary root, and the tests put PNGs of different widths there,
 * so the width of a result names its source. The last two tests do without the fixture and check
 * the build's folder settings and the choice of interface font.
 */
#include "editor/UiAssets.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock encodePng (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

// Creates the parent folder first, so names with a subfolder such as "new_dropdown_open/both.png"
// work. A failed ASSERT here leaves just this helper; the calling test is marked as failed but
// goes on.
void writePng (const juce::File& file, int width, int height)
{
    file.getParentDirectory().createDirectory();
    const auto png = encodePng (width, height);
    ASSERT_TRUE (file.replaceWithData (png.getData(), png.getSize()));
}

// Each folder's image has its own width, so a result tells where it came from.
constexpr int embeddedWidth = 2;
constexpr int developmentWidth = 3;
constexpr int sourceTreeWidth = 5;

class UiImageLoading : public testing::Test
{
protected:
    // A name of its own: ctest runs each case as a process of its own, in parallel, and a shared
    // "nonexistent" name can be picked by two of them before either creates it.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("doza-ui-images-" + juce::Uuid().toString());
    juce::File development = root.getChildFile ("development");
    juce::File sourceTree = root.getChildFile ("DOZA ZIRO UI");
    // Built from the members above, so it has to stay below them. The development folder is passed
    // as text ending in a separator, the source tree as a File.
    UiImageFolders folders { development.getFullPathName() + juce::File::getSeparatorString(), sourceTree };
    const char undecodable[6] = "junk!";

    void SetUp() override
    {
        ASSERT_TRUE (development.createDirectory());
        ASSERT_TRUE (sourceTree.createDirectory());
    }

    void TearDown() override
    {
        // The image cache keys on the data's address, which a later test may reuse.
        juce::ImageCache::releaseUnusedImages();
        root.deleteRecursively();
    }
};
} // namespace

// Both folders hold a file of the same name, so a width of 2 can come from the embedded data
// alone. Image's == compares the shared pixel data, not the colours, so a second decoding would
// fail the check even though it looked the same.
TEST_F (UiImageLoading, EmbeddedImageWinsAndIsSharedThroughTheCache)
{
    const auto png = encodePng (embeddedWidth, 1);
    writePng (development.getChildFile ("a.png"), developmentWidth, 1);
    writePng (sourceTree.getChildFile ("a.png"), sourceTreeWidth, 1);

    const auto first = loadUiImage ("a.png", png.getData(), (int) png.getSize(), folders);
    const auto second = loadUiImage ("a.png", png.getData(), (int) png.getSize(), folders);

    EXPECT_EQ (first.getWidth(), embeddedWidth);
    EXPECT_TRUE (first == second) << "the second call must share the decoded pixels";
}

// The files are written before anything is loaded. Each name is then tried without embedded data
// and with bytes that are no image, and both have to lead to the same folder.
TEST_F (UiImageLoading, FallsBackToTheDevelopmentFolderFirstThenTheSourceTree)
{
    struct Case
    {
        const char* name;
        bool inDevelopment, inSourceTree;
        int expectedWidth; // 0: empty image
    };

    const Case cases[] = {
        { "both.png", true, true, developmentWidth },
        { "development.png", true, false, developmentWidth },
        { "tree.png", false, true, sourceTreeWidth },
        { "nowhere.png", false, false, 0 },
        { "new_dropdown_open/both.png", true, true, developmentWidth },
        { "new_dropdown_open/tree.png", false, true, sourceTreeWidth },
    };

    for (const auto& c : cases)
    {
        if (c.inDevelopment)
            writePng (development.getChildFile (c.name), developmentWidth, 1);
        if (c.inSourceTree)
            writePng (sourceTree.getChildFile (c.name), sourceTreeWidth, 1);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (loadUiImage (c.name, nullptr, 0, folders).getWidth(), c.expectedWidth) << "no embedded data";
        EXPECT_EQ (loadUiImage (c.name, undecodable, (int) sizeof (undecodable), folders).getWidth(), c.expectedWidth)
            << "embedded data that does not decode";
    }
}

// An entry that exists but gives no image must not end the search: the directory in the first
// folder leads on to the PNG in the second. With text in both places the result is a null image.
TEST_F (UiImageLoading, SkipsADirectoryOrANonImageOfTheSameName)
{
    ASSERT_TRUE (development.getChildFile ("directory.png").createDirectory());
    ASSERT_TRUE (development.getChildFile ("text.png").replaceWithText ("not an image"));
    ASSERT_TRUE (sourceTree.getChildFile ("text.png").replaceWithText ("not an image either"));
    writePng (sourceTree.getChildFile ("directory.png"), sourceTreeWidth, 1);

    EXPECT_EQ (loadUiImage ("directory.png", nullptr, 0, folders).getWidth(), sourceTreeWidth);
    EXPECT_TRUE (loadUiImage ("text.png", nullptr, 0, folders).isNull());
}

// Puts a valid a.png in the working directory, where an empty folder name would find it if it were
// taken as a relative path.
TEST_F (UiImageLoading, AnEmptyDevelopmentFolderIsNotTheWorkingDirectory)
{
    writePng (root.getChildFile ("a.png"), developmentWidth, 1);
    const auto previous = juce::File::getCurrentWorkingDirectory();
    root.setAsCurrentWorkingDirectory();

    const auto image = loadUiImage ("a.png", nullptr, 0, UiImageFolders { {}, {} });

    // Put back before TearDown deletes root, which is the working directory until then.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_TRUE (image.isNull());
}

TEST (UiImageFoldersOfThisBuild, AreTheBuildSettingAndTheArtworkBesideSource)
{
    const auto folders = UiImageFolders::ofThisBuild();
    EXPECT_EQ (folders.developmentFolder, DOZA_DEV_IMAGE_FOLDER);
    EXPECT_EQ (folders.sourceTreeFolder, juce::File (DOZA_SOURCE_ROOT).getChildFile ("DOZA ZIRO UI"));
}

TEST (UiFont, PrefersMontserratAndOtherwiseFallsBackToArial)
{
    const auto expectPlain12 = [] (const juce::Font& font, const char* typefaceName)
    {
        EXPECT_EQ (font.getTypefaceName(), typefaceName);
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
    };

    const auto systemHas = [] (const char* word)
    {
        for (const auto& name : juce::Font::findAllTypefaceNames())
            if (name.containsIgnoreCase (word))
                return true;
        return false;
    };

    // Has to come before the scan below, which makes Montserrat available to the whole process. A
    // machine that already has Montserrat or Avenir skips the Arial check.
    if (! systemHas ("montserrat") && ! systemHas ("avenir"))
        expectPlain12 (makeUiFont(), "Arial");

    const juce::File fontFolder (DOZA_TEST_FONT_DIR);
    ASSERT_TRUE (fontFolder.getChildFile ("Montserrat_400Regular.ttf").existsAsFile()) << fontFolder.getFullPathName();
    juce::Typeface::scanFolderForFonts (fontFolder);
    // Drops typefaces resolved before the scan, so the next font is looked up afresh.
    juce::Typeface::clearTypefaceCache();

    expectPlain12 (makeUiFont(), "Montserrat");
    // A font's name is just a request; the typeface it resolves to shows that Montserrat was
    // really found.
    EXPECT_TRUE (makeUiFont().getTypefacePtr()->getName().containsIgnoreCase ("montserrat"));
}
