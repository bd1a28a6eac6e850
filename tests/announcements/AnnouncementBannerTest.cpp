/*
 * Drives banners by calling their mouse and paint methods directly, then checks the areas, the
 * callbacks and the pixels. Most cases use a banner 393 wide and 50 high, where the close mark
 * covers x 358 to 387 and the link x 213 to 342, so clicks and moves are given in those
 * coordinates. Pixel checks go through inkIn, which measures how far a pixel lies from panelFill.
 * That constant therefore has to equal the colour the banner paints, or each ink measurement
 * shifts.
 */
#include "../editor/ComponentRendering.h"
#include "announcements/AnnouncementBanner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour panelFill (0xFFF0EBE5);

// Filled by position, so the order must follow the members: id, type, title, message, link text,
// link address. The tests compare the first and last of these with what the callbacks deliver.
Announcement sample()
{
    return { "a1", "news", "Winter sale", "Everything half price", "Shop now", "https://example.com/sale" };
}

// Records what the banner's callbacks deliver. The lambdas capture this object by pointer, so it
// must stay alive and in place for as long as the banner can still be clicked.
struct Clicks
{
    juce::StringArray dismissed, linked;

    void wire (AnnouncementBanner& banner)
    {
        banner.onDismiss = [this] (const juce::String& id) { dismissed.add (id); };
        banner.onLinkClick = [this] (const juce::String& url) { linked.add (url); };
    }
};

void moveTo (AnnouncementBanner& banner, int x, int y) { banner.mouseMove (rendering::mouseAt (banner, x, y, {})); }

// The pixel inside the area that differs most from the panel: the ink of what is drawn there.
juce::Colour inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting from the fill means that an empty area, or one where nothing differs, returns
    // panelFill. drawsIn relies on this to report that nothing is drawn.
    juce::Colour ink = panelFill;
    int best = 0;
    // The area is clipped to the image because it may reach outside. The close mark of a banner 20
    // wide starts at x = -5, and only columns 0 to 19 are scanned.
    for (int y = std::max (0, area.getY()); y < std::min (image.getHeight(), area.getBottom()); ++y)
        for (int x = std::max (0, area.getX()); x < std::min (image.getWidth(), area.getRight()); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The channel values are promoted to int, so the differences can go negative before
            // abs. The text colour 0xFF696865 lies 135 + 131 + 128 = 394 from the fill, pure red
            // 15 + 235 + 229 = 479. Alpha is not counted.
            const auto distance = std::abs (p.getRed() - panelFill.getRed()) + std::abs (p.getGreen() - panelFill.getGreen())
                                + std::abs (p.getBlue() - panelFill.getBlue());
            if (distance > best)
            {
                best = distance;
                ink = p;
            }
        }
    return ink;
}

// Antialiased text reaches its colour in its fully covered pixels.
void expectInk (juce::Colour ink, juce::Colour expected)
{
    EXPECT_NEAR (ink.getRed(), expected.getRed(), 6) << ink.toDisplayString (true);
    EXPECT_NEAR (ink.getGreen(), expected.getGreen(), 6) << ink.toDisplayString (true);
    EXPECT_NEAR (ink.getBlue(), expected.getBlue(), 6) << ink.toDisplayString (true);
}

bool drawsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Uncovered white ground counts as drawn too, being 15 + 20 + 26 = 61 from the fill, so the
    // areas passed in should keep clear of the rounded corners.
    return inkIn (image, area) != panelFill;
}

// The panel painted over an opaque white ground, as it shows inside a parent.
juce::Image paintOverWhite (AnnouncementBanner& banner)
{
    juce::Image image (juce::Image::ARGB, banner.getWidth(), banner.getHeight(), true);
    juce::Graphics g (image);
    // White has a brightness of 1.0 and the fill 240 / 255, about 0.94, so a corner check at 0.97
    // can tell the ground from the panel.
    g.fillAll (juce::Colours::white);
    banner.paint (g);
    return image;
}
} // namespace

TEST (AnnouncementBanner, StartsEmptyWithNoAreasAndIsNotOpaque)
{
    AnnouncementBanner banner;
    EXPECT_TRUE (banner.getCloseBounds().isEmpty());
    EXPECT_TRUE (banner.getLinkBounds().isEmpty());
    EXPECT_EQ (banner.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // Its rounded corners leave pixels that the panel does not cover.
    EXPECT_FALSE (banner.isOpaque());
}

TEST (AnnouncementBanner, AreasFollowTheWidth)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> close, link;
    };
    // The expected close mark is 30 square and centred in the rightmost 40 columns: 353 + 5 = 358.
    // At width 20 that strip is only 20 wide, which gives 10 - 15 = -5. The link ends 50 from the
    // right and is 130 wide, 393 - 50 - 130 = 213, but starts no further left than 10, so width
    // 150 leaves it 90 and width 20 leaves it none.
    for (const auto& c : { Case { 393, 50, { 358, 10, 30, 30 }, { 213, 0, 130, 50 } },
                           Case { 150, 50, { 115, 10, 30, 30 }, { 10, 0, 90, 50 } },
                           Case { 20, 50, { -5, 10, 30, 30 }, { 10, 0, 0, 50 } },
                           Case { 393, 20, { 358, -5, 30, 30 }, { 213, 0, 130, 20 } } })
    {
        SCOPED_TRACE (c.width);
        AnnouncementBanner banner;
        banner.setSize (c.width, c.height);
        EXPECT_EQ (banner.getCloseBounds(), c.close);
        EXPECT_EQ (banner.getLinkBounds(), c.link);
    }
}

TEST (AnnouncementBanner, ClicksReachTheCloseMarkAndTheLinkOnly)
{
    struct Case
    {
        int x, y;
        juce::ModifierKeys buttons;
        bool dismisses, links;
    };
    const auto right = juce::ModifierKeys::rightButtonModifier, left = juce::ModifierKeys::leftButtonModifier;

    // Areas include their first pixel and exclude their right and bottom edges: 358, 10 and 387,
    // 39 are the mark's opposite corners, 342 is the link's last column and 343 is already
    // outside. The right button dismisses just as the left one does.
    for (const auto& c : { Case { 370, 25, left, true, false }, Case { 370, 25, right, true, false },
                           Case { 358, 10, left, true, false }, Case { 387, 39, left, true, false },
                           Case { 250, 25, left, false, true }, Case { 213, 0, left, false, true },
                           Case { 342, 49, left, false, true }, Case { 100, 25, left, false, false },
                           Case { 355, 25, left, false, false }, Case { 343, 25, left, false, false },
                           Case { 212, 25, left, false, false }, Case { 370, 5, left, false, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        AnnouncementBanner banner;
        Clicks clicks;
        clicks.wire (banner);
        banner.setAnnouncement (sample());
        banner.setSize (393, 50);
        banner.mouseDown (rendering::mouseAt (banner, c.x, c.y, c.buttons));
        // Both lists are compared for each click, so a click that fires the wrong callback, or
        // both, fails as well.
        EXPECT_EQ (clicks.dismissed, c.dismisses ? juce::StringArray ("a1") : juce::StringArray());
        EXPECT_EQ (clicks.linked, c.links ? juce::StringArray ("https://example.com/sale") : juce::StringArray());
    }
}

TEST (AnnouncementBanner, UnsetCallbacksAndAnEmptyLinkStillLeaveClicksHarmlessOrLive)
{
    AnnouncementBanner banner;
    banner.setSize (393, 50);
    // No callback is set yet, so these two clicks check that the banner copes with unset ones.
    banner.mouseDown (rendering::mouseAt (banner, 370, 25));
    banner.mouseDown (rendering::mouseAt (banner, 250, 25));

    Clicks clicks;
    clicks.wire (banner);
    banner.mouseDown (rendering::mouseAt (banner, 250, 25));
    // An array holding one empty string differs from an empty array, so this proves that the
    // callback ran.
    EXPECT_EQ (clicks.linked, juce::StringArray (juce::String())) << "the empty record's link area is live";
}

TEST (AnnouncementBanner, HoverColoursTheMarkAndLinkAndPointsTheCursor)
{
    AnnouncementBanner banner;
    banner.setAnnouncement (sample());
    banner.setSize (393, 50);
    const auto close = banner.getCloseBounds(), link = banner.getLinkBounds();
    const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor), normal (juce::MouseCursor::NormalCursor);

    // The idle mark is translucent: 0xB2 is about 70 percent, which over the fill gives roughly
    // 146, 144, 140. That is some 40 away from the opaque text colour, well beyond expectInk's
    // tolerance of 6.
    const auto idleMarkColour = panelFill.overlaidWith (juce::Colour (0xB2696865));
    const juce::Colour text (0xFF696865), red (0xFFFF0000), dark (0xFF3C3C3C);

    const auto idle = rendering::paintAlone (banner);
    expectInk (inkIn (idle, close), idleMarkColour);
    expectInk (inkIn (idle, link), text);

    moveTo (banner, 370, 25);
    EXPECT_EQ (banner.getMouseCursor(), hand);
    const auto overMark = rendering::paintAlone (banner);
    expectInk (inkIn (overMark, close), red);
    expectInk (inkIn (overMark, link), text);

    // Going straight from the mark to the link must also return the mark to its idle colour, not
    // just darken the link.
    moveTo (banner, 250, 25);
    EXPECT_EQ (banner.getMouseCursor(), hand);
    const auto overLink = rendering::paintAlone (banner);
    expectInk (inkIn (overLink, link), dark);
    expectInk (inkIn (overLink, close), idleMarkColour);

    moveTo (banner, 100, 25);
    EXPECT_EQ (banner.getMouseCursor(), normal);

    // Leaving straight from the mark keeps it red: only moves inside the banner change it.
    moveTo (banner, 370, 25);
    banner.mouseExit (rendering::mouseAt (banner, 400, 25, {}));
    expectInk (inkIn (rendering::paintAlone (banner), close), red);
}

TEST (AnnouncementBanner, DrawsTitleMessageLinkUnderlineAndMarkWhereTheyBelong)
{
    AnnouncementBanner banner;
    banner.setAnnouncement (sample());
    banner.setSize (393, 50);
    const auto image = paintOverWhite (banner);

    EXPECT_TRUE (drawsIn (image, { 15, 2, 203, 26 })) << "title";
    EXPECT_TRUE (drawsIn (image, { 15, 32, 203, 16 })) << "message";
    EXPECT_FALSE (drawsIn (image, { 5, 6, 9, 38 })) << "nothing left of the text column";

    // The underline: row 33 around x = 278, as wide as the label.
    const auto labelWidth = (int) std::ceil (AnnouncementBanner::linkFont().getStringWidthFloat ("Shop now"));
    // The strip covers rows 32 to 34. A red below 0xC0 picks out the dark line, since the fill has
    // 0xF0 and the white ground 0xFF.
    const auto underline = rendering::boundsOf (image.getClippedImage ({ 213, 32, 130, 3 }),
                                                [] (juce::Colour p) { return p.getRed() < 0xC0; });
    // The bounds are relative to the clipped strip, so its left edge, 213, is added back. The
    // centre of the link area is 213 + 130 / 2 = 278.
    EXPECT_NEAR (underline.getX() + 213 + underline.getWidth() / 2.0, 278.0, 1.0);
    EXPECT_NEAR (underline.getWidth(), labelWidth, 2);

    // Corners: a rounded panel, so the outermost pixel is mostly the ground beneath.
    EXPECT_GT (image.getPixelAt (0, 0).getBrightness(), 0.97f);
    EXPECT_EQ (image.getPixelAt (10, 25), panelFill);
}

TEST (AnnouncementBanner, ALongLabelIsShortenedWhileItsUnderlineKeepsTheFullWidth)
{
    Announcement record;
    // Title and message stay empty, so dark pixels in the label's rows can come only from the
    // label.
    record.linkText = "Read everything about the new version today";
    AnnouncementBanner banner;
    banner.setAnnouncement (record);
    banner.setSize (393, 50);
    const auto image = paintOverWhite (banner);
    const auto ink = [] (juce::Colour p) { return p.getRed() < 0xC0; };

    const auto labelWidth = (int) std::ceil (AnnouncementBanner::linkFont().getStringWidthFloat (record.linkText));
    // A label that fitted into 130 pixels would not be shortened, and the checks below would prove
    // nothing.
    ASSERT_GT (labelWidth, 130);
    const auto label = rendering::boundsOf (image.getClippedImage ({ 0, 10, 350, 20 }), ink); // short of the mark
    EXPECT_GE (label.getX(), 213) << "the shortened label stays inside the link area";
    EXPECT_LE (label.getRight(), 343);

    // Centred on x = 278, so wider than the link area and cut off by the banner's right edge.
    const auto underline = rendering::boundsOf (image.getClippedImage ({ 0, 32, 393, 3 }), ink);
    EXPECT_NEAR (underline.getX(), 278 - labelWidth / 2, 1);
    // Reaching the edge takes a label at least 230 wide, as 278 + 115 = 393.
    EXPECT_EQ (underline.getRight(), 393);
}

TEST (AnnouncementBanner, NarrowBannersDropTheText)
{
    for (const auto width : { 150, 190, 20 })
    {
        SCOPED_TRACE (width);
        AnnouncementBanner banner;
        banner.setAnnouncement (sample());
        banner.setSize (width, 50);
        const auto image = paintOverWhite (banner);
        // Width 190 leaves 30 columns to look at, x 2 to 31. For 150 and 20 the area is empty, and
        // drawsIn returns false for it.
        EXPECT_FALSE (drawsIn (image, { 2, 2, std::max (0, width - 150 - 10), 46 })) << "no title or message";
        EXPECT_TRUE (drawsIn (image, banner.getCloseBounds())) << "the close mark";
    }
}

// The parent's pixels show at the rounded corners: nothing stale is left there.
TEST (AnnouncementBanner, ItsCornersShowTheParentBeneath)
{
    struct Parent : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::blue); }
    } parent;
    parent.setSize (413, 60);
    AnnouncementBanner banner;
    banner.setAnnouncement (sample());
    parent.addAndMakeVisible (banner);
    banner.setBounds (10, 5, 393, 50);

    const auto snapshot = parent.createComponentSnapshot (parent.getLocalBounds());
    // This is the banner's own top left pixel. A corner left black would have a blue near 0.
    EXPECT_GT (snapshot.getPixelAt (10, 5).getBlue(), 0xC0);
    // In the banner's coordinates this is 190, 25, a spot with no text on it.
    EXPECT_EQ (snapshot.getPixelAt (200, 30).getBlue(), panelFill.getBlue());
}
