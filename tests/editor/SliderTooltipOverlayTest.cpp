/*
 * Shows, moves and hides tooltips on one overlay and finds them again by colour in the painted
 * pixels. A solid red image stands apart from white text, so the bounding box of each colour tells
 * where the overlay drew it. The fixture paints afresh at each look, so a test can move the anchor
 * and measure again at once.
 */
#include "editor/SliderTooltipOverlay.h"

#include "ComponentRendering.h"

#include <gtest/gtest.h>

namespace
{
// As limits, minus and plus infinity leave the anchor's y as given.
constexpr float infinity = std::numeric_limits<float>::infinity();

// A solid 40 x 20 image, drawn 20 x 10.
juce::Image solidTooltip()
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    image.clear (image.getBounds(), juce::Colours::red);
    return image;
}

// Low green keeps white text out, as high green in isText keeps the red image out; the alpha test
// drops faint edges.
bool isTooltipImage (juce::Colour pixel)
{
    return pixel.getAlpha() > 128 && pixel.getRed() > 200 && pixel.getGreen() < 100;
}

bool isText (juce::Colour pixel)
{
    return pixel.getAlpha() > 128 && pixel.getGreen() > 200;
}

struct TooltipOverlay : testing::Test
{
    SliderTooltipOverlay overlay;

    TooltipOverlay() { overlay.setBounds (0, 0, 413, 434); }

    juce::Rectangle<int> drawnImage() { return rendering::boundsOf (rendering::paintAlone (overlay), isTooltipImage); }
};
} // namespace

TEST_F (TooltipOverlay, PlacesTheImageBesideTheAnchorAndInsideTheOverlay)
{
    struct Case
    {
        juce::Point<float> startAnchor, anchor;
        juce::Point<int> expectedTopLeft;
    };

    // Away from the edges, the top is the anchor's y + 4 - 10 with the fraction dropped: 250.7
    // gives 244.7, drawn at 244.
    const Case cases[] = {
        { { 140.5f, 200.0f }, { 140.5f, 200.0f }, { 138, 194 } }, // 2 left of the anchor, bottom 4 below it
        { { 140.5f, 200.0f }, { 0.0f, 250.7f }, { 138, 244 } },   // the anchor's x plays no part
        { { 1.0f, 200.0f }, { 1.0f, 200.0f }, { 0, 194 } },       // left edge
        { { 500.0f, 200.0f }, { 500.0f, 200.0f }, { 393, 194 } }, // right edge: 413 - 20
        { { 140.5f, 2.0f }, { 140.5f, 2.0f }, { 138, 0 } },       // top edge
        { { 140.5f, 900.0f }, { 140.5f, 900.0f }, { 138, 424 } }, // bottom edge: 434 - 10
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startAnchor.toString() + " " + c.anchor.toString());
        overlay.showTooltip (solidTooltip(), {}, {}, c.startAnchor, c.anchor, -infinity, infinity);
        EXPECT_EQ (drawnImage(), juce::Rectangle<int> (c.expectedTopLeft.x, c.expectedTopLeft.y, 20, 10));
    }
}

TEST_F (TooltipOverlay, KeepsTheAnchorWithinTheLimitsUntilHidden)
{
    // 50 is raised to the lower limit 120, and the image's top follows: 120 + 4 - 10 = 114.
    overlay.showTooltip (solidTooltip(), {}, {}, { 100.0f, 50.0f }, { 100.0f, 50.0f }, 120.0f, 300.0f);
    EXPECT_EQ (overlay.getTooltipAnchor().y, 120.0f);
    EXPECT_EQ (drawnImage().getY(), 114);

    overlay.setTooltipAnchor ({ 100.0f, 400.0f });
    EXPECT_EQ (overlay.getTooltipAnchor().y, 300.0f);
    EXPECT_EQ (drawnImage().getY(), 294);

    overlay.setTooltipAnchor ({ 100.0f, 200.0f });
    EXPECT_EQ (drawnImage().getY(), 194);

    overlay.hideTooltip();
    EXPECT_TRUE (drawnImage().isEmpty());
    // Two moves, one past each former limit; the final 10 would come back as 120 if the old range
    // still held.
    overlay.setTooltipAnchor ({ 100.0f, 400.0f });
    overlay.setTooltipAnchor ({ 100.0f, 10.0f });
    EXPECT_EQ (overlay.getTooltipAnchor().y, 10.0f) << "hiding opens the limits again";
}

TEST_F (TooltipOverlay, DrawsTheTextInWhiteAboveTheImageCentre)
{
    const auto font = juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    overlay.showTooltip (solidTooltip(), font, "x", { 140.5f, 200.0f }, { 140.5f, 200.0f }, -infinity, infinity);

    const auto rendered = rendering::paintAlone (overlay);
    const auto text = rendering::boundsOf (rendered, isText);
    ASSERT_FALSE (text.isEmpty());

    // Image at (138, 194, 20, 10): the text box is (140, 186, 12, 6), centred on (146, 189).
    EXPECT_NEAR (text.toFloat().getCentreX(), 146.0f, 1.5f);
    // The ink of an x need not sit in the middle of its line, and the default font varies by
    // system, so the height gets more room.
    EXPECT_NEAR (text.toFloat().getCentreY(), 189.0f, 3.0f);
}

TEST_F (TooltipOverlay, ShowsNothingWithoutAValidImageOrWhenHidden)
{
    overlay.showTooltip ({}, {}, "50%", { 100.0f, 100.0f }, { 100.0f, 100.0f }, -infinity, infinity);
    EXPECT_FALSE (overlay.isTooltipShown());
    // Looks for any lit pixel, so that text drawn without its image would be found too.
    EXPECT_TRUE (rendering::boundsOf (rendering::paintAlone (overlay), [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty());

    overlay.showTooltip (solidTooltip(), {}, "50%", { 100.0f, 100.0f }, { 100.0f, 100.0f }, -infinity, infinity);
    EXPECT_TRUE (overlay.isTooltipShown());
    overlay.hideTooltip();
    EXPECT_FALSE (overlay.isTooltipShown());
    EXPECT_TRUE (rendering::boundsOf (rendering::paintAlone (overlay), [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty());
}

TEST_F (TooltipOverlay, LetsMouseClicksThrough)
{
    // Both start as true, so the getter has to write false to each.
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
