/*
 * Drives an ImageDropdown with constructed mouse events and checks what it selects, which points
 * it takes and what it draws. The events go straight to the mouse handlers, so hitTest does not
 * filter them; the tests query it separately and can also press where it would refuse. The fixture
 * collects the calls of onSelect in order, which shows both what a press reports and that
 * setSelectedIndex reports nothing. Two tests paint the component into an image and read its
 * pixels: one compares them with the same artwork drawn directly, the other requires opaque pixels
 * wherever hitTest accepts.
 */
#include "editor/ImageDropdown.h"

#include "BinaryData.h"
#include "ComponentRendering.h"
#include "editor/UiAssets.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using rendering::mouseAt;

// The values are the indices that setSelectedIndex takes and onSelect reports, so the order
// matters; the artwork test also counts from canyon to inferno.
enum Style
{
    canyon,
    cathedral,
    inferno
};

struct Dropdown : testing::Test
{
    ImageDropdown dropdown;
    std::vector<int> selections;

    Dropdown()
    {
        dropdown.setSize (138, 130); // room for the longest list, unlike the editor's 130 x 100
        dropdown.onSelect = [this] (int style) { selections.push_back (style); };
    }

    void openWith (int style)
    {
        // Selecting also closes the list, so the header press that follows opens it, whatever
        // state the previous step left.
        dropdown.setSelectedIndex (style);
        dropdown.mouseDown (mouseAt (dropdown, 60, 20));
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE (dropdown.isOpen());
    }

    // x stays at 60, well inside the columns 20 to 116, so y alone decides what is hit.
    void press (int y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        dropdown.mouseDown (mouseAt (dropdown, 60, y, buttons));
    }

    void move (int y)
    {
        dropdown.mouseMove (mouseAt (dropdown, 60, y));
    }
};

juce::Image artwork (const char* fileName, const char* data, int size)
{
    return loadUiImage (fileName, data, size);
}
} // namespace

TEST_F (Dropdown, ClosedItTakesPressesOnTheHeaderOnly)
{
    struct Case
    {
        int x, y;
        bool taken;
    };

    // The first two points are opposite corners of the band, the last pixels inside it. Each of
    // the others lies one pixel beyond one edge: left, right, top, bottom.
    const Case cases[] = { { 20, 16, true }, { 116, 42, true }, { 19, 20, false }, { 117, 20, false },
                           { 60, 15, false }, { 60, 43, false } };

    for (const auto& c : cases)
        EXPECT_EQ (dropdown.hitTest (c.x, c.y), c.taken) << c.x << ", " << c.y;
}

// headerBottom 74.5, listTop 34.5; the list band ends at 124 (Canyon, Cathedral) or 104.5
// (Inferno), and its second row begins at 64.25 or 54.5.
TEST_F (Dropdown, OpenBandsAndRowsFollowTheSelectedStylesArtwork)
{
    struct Case
    {
        int selected;
        int lastRowOneY, firstRowTwoY, lastBandY;
        int firstRowStyle, secondRowStyle;
    };

    // Whole pixels on either side of the fractional edges: with the second row beginning at 64.25,
    // y 64 is still row 0 and y 65 is row 1. The rows hold the two styles that are not selected,
    // in enum order.
    const Case cases[] = { { canyon, 64, 65, 123, cathedral, inferno },
                           { cathedral, 64, 65, 123, canyon, inferno },
                           { inferno, 54, 55, 104, canyon, cathedral } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selected);
        openWith (c.selected);

        EXPECT_FALSE (dropdown.hitTest (60, 6));
        // Open, the columns of the header's press band, where the list is drawn.
        EXPECT_TRUE (dropdown.hitTest (20, 7));
        EXPECT_TRUE (dropdown.hitTest (116, c.lastBandY));
        EXPECT_FALSE (dropdown.hitTest (19, 40));
        EXPECT_FALSE (dropdown.hitTest (117, 40));
        EXPECT_FALSE (dropdown.hitTest (60, c.lastBandY + 1));

        const std::pair<int, int> rowAtY[] = { { 34, -1 }, { 35, 0 }, { c.lastRowOneY, 0 }, { c.firstRowTwoY, 1 },
                                               { c.lastBandY, 1 }, { c.lastBandY + 1, -1 } };
        for (const auto& [y, row] : rowAtY)
        {
            move (y);
            EXPECT_EQ (dropdown.getHoveredRow(), row) << "y " << y;
        }

        press (c.firstRowTwoY);
        EXPECT_FALSE (dropdown.isOpen());
        EXPECT_EQ (dropdown.getSelectedIndex(), c.secondRowStyle);

        // The press above changed the selection, and with it the rows, so the case's style is set
        // again before the first row is tried.
        openWith (c.selected);
        press (40); // the header's lower part already belongs to the list
        EXPECT_EQ (dropdown.getSelectedIndex(), c.firstRowStyle);
        EXPECT_EQ (dropdown.getHoveredRow(), -1);
    }

    // Two entries per case, the second row's style before the first's. The setSelectedIndex calls
    // inside openWith add none.
    EXPECT_EQ (selections, (std::vector<int> { inferno, cathedral, inferno, canyon, cathedral, canyon }));
}

TEST_F (Dropdown, HeaderPressReappliesTheStyleAndPressesBesideOnlyClose)
{
    openWith (inferno);
    // 34 is just above listTop at 34.5, so the press counts as one on the header: it closes the
    // list and reports the current style again.
    press (34);
    EXPECT_FALSE (dropdown.isOpen());
    EXPECT_EQ (selections, std::vector<int> { inferno });

    openWith (inferno);
    press (7, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (selections, (std::vector<int> { inferno, inferno })) << "any button";

    // One press above the open band, which begins at y 7, and one below Inferno's list, which ends
    // at 104.5.
    for (const auto y : { 3, 110 })
    {
        openWith (inferno);
        press (y);
        EXPECT_FALSE (dropdown.isOpen()) << y;
    }

    // Still only the two header presses: closing from beside the list reports nothing and keeps
    // the style.
    EXPECT_EQ (selections.size(), 2u);
    EXPECT_EQ (dropdown.getSelectedIndex(), inferno);

    dropdown.onSelect = nullptr;
    openWith (canyon);
    // 70 is past 64.25, so this is Canyon's second row, Inferno. Starting from Canyon makes the
    // change visible.
    press (70);
    EXPECT_EQ (dropdown.getSelectedIndex(), inferno) << "works without onSelect";
}

TEST_F (Dropdown, SetSelectedIndexClampsAndClosesWithoutNotifying)
{
    for (const auto& [index, expected] : { std::pair { -1, canyon }, { 5, inferno }, { 1, cathedral } })
    {
        openWith (canyon);
        // Hovers the second row first, so that the -1 below proves a reset.
        move (70);
        dropdown.setSelectedIndex (index);
        EXPECT_EQ (dropdown.getSelectedIndex(), expected);
        EXPECT_FALSE (dropdown.isOpen());
        EXPECT_EQ (dropdown.getHoveredRow(), -1);
    }

    EXPECT_TRUE (selections.empty());
}

TEST_F (Dropdown, HoverFollowsTheMouse)
{
    dropdown.mouseEnter (mouseAt (dropdown, 60, 20));
    EXPECT_TRUE (dropdown.isHeaderHovered());
    move (34);
    EXPECT_FALSE (dropdown.isHeaderHovered()) << "the hover band ends at 34";
    move (33);
    EXPECT_TRUE (dropdown.isHeaderHovered());

    openWith (canyon);
    EXPECT_EQ (dropdown.getHoveredRow(), -1) << "no row right after opening";
    move (70);
    EXPECT_TRUE (dropdown.isHeaderHovered()) << "kept while open";
    EXPECT_EQ (dropdown.getHoveredRow(), 1);

    // Leaving clears the header's hover as well as the row's, even though the list is open.
    dropdown.mouseExit (mouseAt (dropdown, 60, 200));
    EXPECT_FALSE (dropdown.isHeaderHovered());
    EXPECT_EQ (dropdown.getHoveredRow(), -1);

    dropdown.setOpen (false);
    dropdown.mouseEnter (mouseAt (dropdown, 60, 40));
    EXPECT_FALSE (dropdown.isHeaderHovered());
}

// Each state draws its own pair of images: header at (0, 7), list at (0, 34), both at half size.
TEST_F (Dropdown, DrawsTheImagesOfItsState)
{
    using namespace BinaryData;
    const auto canyonHeader = artwork ("dropdown_canyon_selected.png", dropdown_canyon_selected_png, dropdown_canyon_selected_pngSize);
    const auto canyonHovered = artwork ("dropdown_canyon_selected_hovered.png", dropdown_canyon_selected_hovered_png, dropdown_canyon_selected_hovered_pngSize);
    const auto cathedralHeader = artwork ("dropdown_cathedral_selected.png", dropdown_cathedral_selected_png, dropdown_cathedral_selected_pngSize);
    const auto infernoHovered = artwork ("dropdown_inferno_selected_hovered.png", dropdown_inferno_selected_hovered_png, dropdown_inferno_selected_hovered_pngSize);
    const auto infernoHeader = artwork ("dropdown_inferno_selected.png", dropdown_inferno_selected_png, dropdown_inferno_selected_pngSize);
    const auto canyonFirst = artwork ("x", dropdown_open_if_canyon_cathedral_hovered_png, dropdown_open_if_canyon_cathedral_hovered_pngSize);
    const auto canyonSecond = artwork ("x", dropdown_open_if_canyon_inferno_hovered_png, dropdown_open_if_canyon_inferno_hovered_pngSize);
    const auto cathedralSecond = artwork ("x", dropdown_open_if_cathedral_inferno_hovered_png, dropdown_open_if_cathedral_inferno_hovered_pngSize);
    const auto infernoFirst = artwork ("x", dropdown_open_if_inferno_canyon_hovered_png, dropdown_open_if_inferno_canyon_hovered_pngSize);
    const auto infernoSecond = artwork ("x", dropdown_open_if_inferno_cathedral_hovered_png, dropdown_open_if_inferno_cathedral_hovered_pngSize);

    struct Case
    {
        const char* state;
        std::function<void()> enter;
        juce::Image header;
        // Empty while the list is closed, when the header is drawn alone.
        std::optional<juce::Image> list;
    };

    // The cases are steps of one sequence, each starting from the state the one before left, so
    // their order matters. Opening without a move leaves no row hovered, and the list then shows
    // its first row's image. The header stays unhovered from "cathedral" on, because mouseExit
    // cleared it and presses and moves over the open list do not set it. In the last case the
    // press at y 3 closes the list and keeps Inferno.
    const Case cases[] = {
        { "canyon", [&] { dropdown.setSelectedIndex (canyon); }, canyonHeader, {} },
        { "canyon hovered", [&] { dropdown.mouseEnter (mouseAt (dropdown, 60, 20)); }, canyonHovered, {} },
        { "canyon open", [&] { press (20); }, canyonHovered, canyonFirst },
        { "canyon second row", [&] { move (80); }, canyonHovered, canyonSecond },
        { "cathedral", [&] { dropdown.mouseExit (mouseAt (dropdown, 60, 200)); dropdown.setSelectedIndex (cathedral); }, cathedralHeader, {} },
        { "cathedral second row", [&] { press (20); move (80); }, cathedralHeader, cathedralSecond },
        { "inferno open", [&] { dropdown.setSelectedIndex (inferno); press (20); }, infernoHeader, infernoFirst },
        { "inferno second row", [&] { move (60); }, infernoHeader, infernoSecond },
        { "inferno hovered", [&] { press (3); dropdown.mouseEnter (mouseAt (dropdown, 60, 8)); }, infernoHovered, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        c.enter();

        juce::Image expected (juce::Image::ARGB, dropdown.getWidth(), dropdown.getHeight(), true);
        {
            juce::Graphics g (expected);
            // The comparison is exact, so the rectangles must be whole pixels as here: 135 source
            // rows go into 67, not 67.5. The list comes second because it overlaps the header from
            // y 34 down.
            g.drawImage (c.header, 0, 7, 138, 67, 0, 0, 276, 135);
            if (c.list)
                g.drawImage (*c.list, 0, 34, 138, c.list->getHeight() / 2, 0, 0, 276, c.list->getHeight());
        }

        const auto drawn = rendering::paintAlone (dropdown);
        int differing = 0;
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}

// Wherever the dropdown takes a press, in the editor's 130 x 100 bounds, its artwork is opaque:
// no invisible pixels choose a style (and overwrite hue and expanse) over the controls beneath.
TEST (DropdownArtwork, IsOpaqueWhereverAPressIsTaken)
{
    for (int style = canyon; style <= inferno; ++style)
        for (const int state : { 0, 1, 2, 3 }) // closed, closed hovered, open first row, open second row
        {
            SCOPED_TRACE (testing::Message() << "style " << style << ", state " << state);
            // A new dropdown for each combination, so no hover or open list carries over.
            ImageDropdown dropdown;
            dropdown.setSize (130, 100);
            dropdown.setSelectedIndex (style);

            if (state == 1)
                dropdown.mouseEnter (mouseAt (dropdown, 60, 20));

            if (state >= 2)
            {
                dropdown.setOpen (true);
                // y 40 is in the first row and y 90 in the second for every style, since the
                // second rows begin at 64.25 or 54.5, and both fit in the height of 100.
                dropdown.mouseMove (mouseAt (dropdown, 60, state == 2 ? 40 : 90));
                ASSERT_EQ (dropdown.getHoveredRow(), state - 2);
            }

            const auto drawn = rendering::paintAlone (dropdown);
            int taken = 0;

            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 130; ++x)
                    if (dropdown.hitTest (x, y))
                    {
                        ++taken;
                        // ASSERT stops at the first transparent pixel instead of reporting
                        // thousands.
                        ASSERT_EQ (drawn.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
                    }

            // At least the closed header's band, 97 columns (20 to 116) by 27 rows (16 to 42), or
            // 2619 pixels. Without this the loop would pass if hitTest refused everything.
            EXPECT_GT (taken, 97 * 27 - 1);
        }
}
