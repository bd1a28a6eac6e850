#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// The embedded artwork as the editor's controls rely on it: every file there, at the pixel size
// the controls halve or scale, 8-bit RGBA, transparent where it is drawn over other art and
// opaque where the editor writes or the user presses.
namespace
{
    struct Resource
    {
        const char* data = nullptr;
        int size = 0;
    };

    Resource resource (const juce::String& fileName)
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            if (fileName == BinaryData::originalFilenames[i])
            {
                Resource found;
                found.data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], found.size);
                return found;
            }

        return {};
    }

    juce::Image decode (const juce::String& fileName)
    {
        const auto found = resource (fileName);
        return found.data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (found.data, (size_t) found.size);
    }

    int alphaAt (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt ((int) x, (int) y).getAlpha();
    }

    bool cornersClear (const juce::Image& image)
    {
        const int r = image.getWidth() - 1;
        const int b = image.getHeight() - 1;
        return alphaAt (image, 0, 0) == 0 && alphaAt (image, (float) r, 0) == 0
            && alphaAt (image, 0, (float) b) == 0 && alphaAt (image, (float) r, (float) b) == 0;
    }

    // file name → pixel size, as the editor's controls draw them.
    const std::map<juce::String, std::pair<int, int>> catalogue {
        { "DOZA_2_BG_2.png", { 1239, 1302 } },
        { "DOZA_Main_pill_mask.png", { 350, 364 } },
        { "knob_line_2_new.png", { 260, 260 } },
        { "slider_ball_with_line.png", { 142, 143 } },
        { "ToolTip_Immerse2.png", { 153, 113 } },
        { "ToolTip_Hue2.png", { 189, 113 } },
        { "ToolTip_Expanse2.png", { 141, 113 } },
        { "ToolTip.png", { 204, 136 } },
        { "dropdown_canyon_selected.png", { 276, 135 } },
        { "dropdown_canyon_selected_hovered.png", { 276, 135 } },
        { "dropdown_cathedral_selected.png", { 276, 135 } },
        { "dropdown_cathedral_selected_hovered.png", { 276, 135 } },
        { "dropdown_inferno_selected.png", { 276, 135 } },
        { "dropdown_inferno_selected_hovered.png", { 276, 135 } },
        { "dropdown_open_if_canyon_cathedral_hovered.png", { 276, 179 } },
        { "dropdown_open_if_canyon_inferno_hovered.png", { 276, 179 } },
        { "dropdown_open_if_cathedral_canyon_hovered.png", { 276, 179 } },
        { "dropdown_open_if_cathedral_inferno_hovered.png", { 276, 179 } },
        { "dropdown_open_if_inferno_canyon_hovered.png", { 276, 140 } },
        { "dropdown_open_if_inferno_cathedral_hovered.png", { 276, 140 } },
    };
}

TEST (Artwork, EmbedsExactlyTheCatalogueAsEightBitRgbaAtItsSizes)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) catalogue.size());

    for (const auto& [fileName, size] : catalogue)
    {
        SCOPED_TRACE (fileName);
        const auto found = resource (fileName);
        ASSERT_NE (found.data, nullptr);
        ASSERT_GT (found.size, 26);

        // The PNG header itself: bit depth 8, colour type 6 (red, green, blue and alpha).
        const auto* bytes = reinterpret_cast<const juce::uint8*> (found.data);
        EXPECT_EQ (juce::String (reinterpret_cast<const char*> (bytes + 12), 4), "IHDR");
        EXPECT_EQ (bytes[24], 8);
        EXPECT_EQ (bytes[25], 6);

        const auto image = decode (fileName);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), size.first);
        EXPECT_EQ (image.getHeight(), size.second);
    }
}

TEST (Artwork, ResourceNamesAreTheFileNamesWithTheDotAsUnderscore)
{
    EXPECT_EQ (BinaryData::slider_ball_with_line_pngSize, resource ("slider_ball_with_line.png").size);
    EXPECT_EQ (BinaryData::DOZA_Main_pill_mask_pngSize, resource ("DOZA_Main_pill_mask.png").size);
    EXPECT_EQ (BinaryData::dropdown_open_if_inferno_cathedral_hovered_pngSize,
               resource ("dropdown_open_if_inferno_cathedral_hovered.png").size);
}

TEST (Artwork, BackgroundIsOpaqueEverywhere)
{
    const auto background = decode ("DOZA_2_BG_2.png");
    ASSERT_TRUE (background.isValid());

    for (int y = 0; y < background.getHeight(); y += 7)
        for (int x = 0; x < background.getWidth(); x += 7)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST (Artwork, MaskMarksTheBodyAndFillsItsBoxEdgeToEdge)
{
    const auto mask = decode ("DOZA_Main_pill_mask.png");
    ASSERT_TRUE (mask.isValid());

    // Window points, with the mask placed at (31, 35): body or not.
    const struct { float x, y; bool body; } cases[] = {
        { 206.0f, 217.0f, true },   // middle
        { 220.0f, 60.0f, true },    // the logo
        { 216.0f, 167.0f, true },   // the style header
        { 140.5f, 217.0f, true },   // hue track, top
        { 305.5f, 312.0f, true },   // expanse track, bottom
        { 211.0f, 258.0f, true },   // mix knob
        { 32.0f, 36.0f, false },    // corners of the box are rounded away
        { 379.0f, 36.0f, false },
        { 32.0f, 397.0f, false },
        { 379.0f, 397.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (alphaAt (mask, c.x - 31.0f, c.y - 35.0f) > 0, c.body) << c.x << ", " << c.y;

    // The body reaches each edge of the 350 x 364 box, so the glow hugs it all round.
    int left = mask.getWidth(), top = mask.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
            if (mask.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    EXPECT_EQ (left, 0);
    EXPECT_EQ (top, 0);
    EXPECT_EQ (right, mask.getWidth() - 1);
    EXPECT_EQ (bottom, mask.getHeight() - 1);
}

TEST (Artwork, ControlImagesAreTransparentAroundTheirShapes)
{
    for (const auto& [fileName, size] : catalogue)
    {
        if (fileName.startsWith ("DOZA_"))
            continue;

        SCOPED_TRACE (fileName);
        const auto image = decode (fileName);
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (image.hasAlphaChannel());
        EXPECT_TRUE (cornersClear (image));
    }
}

TEST (Artwork, KnobLineShowsTheMinimumAndStaysInsideTheKnobAtEveryTurn)
{
    const auto line = decode ("knob_line_2_new.png");
    ASSERT_TRUE (line.isValid());
    const float centre = 130.0f;
    double sumX = 0.0, sumY = 0.0, weight = 0.0;
    float farthest = 0.0f;

    for (int y = 0; y < line.getHeight(); ++y)
        for (int x = 0; x < line.getWidth(); ++x)
            if (const auto alpha = line.getPixelAt (x, y).getAlpha(); alpha > 0)
            {
                const float dx = (float) x + 0.5f - centre;
                const float dy = (float) y + 0.5f - centre;
                sumX += dx * alpha;
                sumY += dy * alpha;
                weight += alpha;
                farthest = juce::jmax (farthest, std::hypot (dx, dy));
            }

    ASSERT_GT (weight, 0.0);

    // Turned clockwise from straight up: -132 degrees is down and to the left.
    const double degrees = juce::radiansToDegrees (std::atan2 (sumX / weight, -sumY / weight));
    EXPECT_NEAR (degrees, -132.0, 3.0);

    // The knob clips to its 100 x 100 bounds around (46, 50): 44 logical pixels reach every side.
    EXPECT_LE (farthest, 88.0f);
}

TEST (Artwork, BallSitsOnTheImageCentre)
{
    const auto ball = decode ("slider_ball_with_line.png");
    ASSERT_TRUE (ball.isValid());

    // Drawn at 71 x 71 centred on the track: solid around the middle, symmetric left and right.
    EXPECT_EQ (alphaAt (ball, 71.0f - 16.0f, 71.0f), 255);
    EXPECT_EQ (alphaAt (ball, 71.0f + 16.0f, 71.0f), 255);
    EXPECT_EQ (alphaAt (ball, 71.0f, 71.0f - 16.0f), 255);
    EXPECT_EQ (alphaAt (ball, 71.0f, 71.0f + 16.0f), 255);
    EXPECT_EQ (alphaAt (ball, 71.0f - 60.0f, 71.0f), 0);
    EXPECT_EQ (alphaAt (ball, 71.0f + 60.0f, 71.0f), 0);
}

TEST (Artwork, TooltipBubblesLieUnderTheirTextWithRoomForTheLongestValue)
{
    // The editor centres the text 2 left of and 10 above the image's centre (logical pixels);
    // halfText is half the width of the longest text of the kind at height 12, with a margin.
    const struct { const char* fileName; float halfText; } cases[] = {
        { "ToolTip_Immerse2.png", 17.0f },  // "100%"
        { "ToolTip_Hue2.png", 25.0f },      // "brighter"
        { "ToolTip_Expanse2.png", 12.0f },  // "30s"
        { "ToolTip.png", 10.0f },           // no text
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto image = decode (c.fileName);
        ASSERT_TRUE (image.isValid());
        const float textX = (float) image.getWidth() * 0.5f - 2.0f * 2.0f;
        const float textY = (float) image.getHeight() * 0.5f - 10.0f * 2.0f;

        for (const float dx : { -c.halfText, 0.0f, c.halfText })
            for (const float dy : { -5.0f, 0.0f, 5.0f })
                EXPECT_EQ (alphaAt (image, textX + 2.0f * dx, textY + 2.0f * dy), 255) << dx << ", " << dy;

        // Nothing over the ball, which lies at the image's lower left.
        EXPECT_EQ (alphaAt (image, 5.0f, (float) image.getHeight() - 9.0f), 0);
    }
}

TEST (Artwork, TooltipTailJoinsTheBubbleWithoutALightSeam)
{
    // Where the tail's root overlaps the bubble, the bubble is no lighter than in its middle at
    // the same height: the overlap is not lit up as if it were an edge.
    for (const auto* fileName : { "ToolTip_Immerse2.png", "ToolTip_Hue2.png", "ToolTip_Expanse2.png", "ToolTip.png" })
    {
        SCOPED_TRACE (fileName);
        const auto image = decode (fileName);
        ASSERT_TRUE (image.isValid());

        // The bubble, as the generator lays it out: 12 from the left, 24 high, centred on the text.
        const float width = (float) image.getWidth() * 0.5f;
        const float height = (float) image.getHeight() * 0.5f;
        const float left = 12.0f;
        const float middle = width * 0.5f - 2.0f;
        const float bottom = height * 0.5f - 10.0f + 12.0f;

        for (float dx = 8.0f; dx <= 16.0f; dx += 0.5f)
            for (float dy = 1.0f; dy <= 5.0f; dy += 0.5f)
            {
                const int y = (int) (2.0f * (bottom - dy));
                const auto root = image.getPixelAt ((int) (2.0f * (left + dx)), y);
                const auto fill = image.getPixelAt ((int) (2.0f * middle), y);
                EXPECT_LE (root.getBrightness(), fill.getBrightness() + 0.03f) << dx << ", " << dy;
            }
    }
}

TEST (Artwork, DropdownImagesAreSolidWhereTheyArePressed)
{
    // Header: the press band is x 20 to 117, y 16 to 43 of the dropdown, drawn from y 7; the
    // open list covers it from y 34, so the label lies between.
    for (const auto* style : { "canyon", "cathedral", "inferno" })
        for (const auto* variant : { "", "_hovered" })
        {
            const auto fileName = juce::String ("dropdown_") + style + "_selected" + variant + ".png";
            SCOPED_TRACE (fileName);
            const auto header = decode (fileName);
            ASSERT_TRUE (header.isValid());

            for (const float x : { 30.0f, 68.5f, 107.0f })
                EXPECT_EQ (alphaAt (header, 2.0f * x, 2.0f * (22.0f - 7.0f)), 255) << x;
        }

    // Lists, drawn from y 34: the second row starts at 30.25 (long lists) or 20.5 (short one)
    // below the list's top.
    const struct { const char* fileName; float firstRowY, secondRowY; } lists[] = {
        { "dropdown_open_if_canyon_cathedral_hovered.png", 15.0f, 43.0f },
        { "dropdown_open_if_canyon_inferno_hovered.png", 15.0f, 43.0f },
        { "dropdown_open_if_cathedral_canyon_hovered.png", 15.0f, 43.0f },
        { "dropdown_open_if_cathedral_inferno_hovered.png", 15.0f, 43.0f },
        { "dropdown_open_if_inferno_canyon_hovered.png", 10.0f, 30.0f },
        { "dropdown_open_if_inferno_cathedral_hovered.png", 10.0f, 30.0f },
    };

    for (const auto& list : lists)
    {
        SCOPED_TRACE (list.fileName);
        const auto image = decode (list.fileName);
        ASSERT_TRUE (image.isValid());

        for (const float y : { list.firstRowY, list.secondRowY })
            for (const float x : { 30.0f, 68.5f, 107.0f })
                EXPECT_EQ (alphaAt (image, 2.0f * x, 2.0f * y), 255) << x << ", " << y;

        // The dropdown's bottom edge (y 100) cuts the list off: it reaches one pixel past the edge,
        // since the long lists are drawn a little under half size, and keeps clear below.
        for (int y = 2 * (101 - 34); y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); x += 3)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}
