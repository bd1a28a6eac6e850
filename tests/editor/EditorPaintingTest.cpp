#include "editor/PluginEditor.h"

#include "BinaryData.h"
#include "EditorProbe.h"
#include "editor/EditorGeometry.h"
#include "editor/ImageDownscale.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include "../Screenshots.h"

#include <gtest/gtest.h>

namespace
{
// The editor drawn as JUCE draws it on a display of the given scale, after the intro and with
// the glow dark: the pulse of the opening has run out.
struct PaintedEditor
{
    REDADEROAudioProcessor processor;
    std::unique_ptr<REDADEROAudioProcessorEditor> editor { dynamic_cast<REDADEROAudioProcessorEditor*> (processor.createEditor()) };

    PaintedEditor()
    {
        EditorProbe probe (*editor);

        for (int tick = 0; tick < 15; ++tick)
            probe.tick();

        for (int tick = 0; tick < 120; ++tick)
            probe.glow().timerCallback();
    }

    juce::Image at (float scale)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }
};
} // namespace

TEST (EditorPainting, ShowsTheArtworkAtDisplayScalesOneAndTwo)
{
    PaintedEditor painted;

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = painted.at (scale);
        screenshots::save (image, "editor-in-process-" + juce::String ((int) scale) + "x.png");
        ASSERT_EQ (image.getWidth(), juce::roundToInt (413 * scale));

        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * scale), (int) (y * scale)); };

        // The darkest pixel of an area, in logical pixels.
        const auto darkest = [&] (juce::Rectangle<float> area)
        {
            auto least = 1.0f;

            for (auto y = (int) (area.getY() * scale); y < (int) (area.getBottom() * scale); ++y)
                for (auto x = (int) (area.getX() * scale); x < (int) (area.getRight() * scale); ++x)
                    least = std::min (least, image.getPixelAt (x, y).getBrightness());

            return least;
        };

        // The window colour in the corners the mouse spot keeps away from (the pointer is off
        // the window, down to the right); the logo's mark; the body lighter than the window near its top.
        EXPECT_LT (screenshots::distance (at (3, 3), EditorGeometry::windowColour), 8);
        EXPECT_LT (screenshots::distance (at (3, 430), EditorGeometry::windowColour), 8);
        EXPECT_LT (darkest ({ 216.0f, 56.0f, 10.0f, 10.0f }), 0.55f);
        EXPECT_GT (at (206, 110).getBlue(), at (3, 3).getBlue() + 4);

        // The balls' dark lines where the values put them (hue 0.5, expanse 0.24), the knob's
        // line at full mix (down to the right of its centre), the style's name on the header.
        EXPECT_LT (darkest ({ 134.0f, 263.0f, 13.0f, 3.0f }), 0.55f);
        EXPECT_LT (darkest ({ 299.0f, 287.5f, 13.0f, 3.0f }), 0.55f);
        EXPECT_GT (darkest ({ 134.0f, 225.0f, 13.0f, 3.0f }), 0.55f);
        EXPECT_LT (darkest ({ 218.0f, 265.0f, 8.0f, 8.0f }), 0.55f);
        EXPECT_LT (darkest ({ 195.0f, 160.0f, 40.0f, 14.0f }), 0.55f);
    }
}

TEST (EditorPainting, BackgroundAtOneTimesIsTheFilteredPicture)
{
    PaintedEditor painted;
    // Without the controls: the canvas alone.
    EditorProbe probe (*painted.editor);
    const auto background = juce::ImageCache::getFromMemory (BinaryData::DOZA_2_BG_2_png, BinaryData::DOZA_2_BG_2_pngSize);
    const auto filtered = downscaledByArea (background, 413, 434);

    juce::Image canvas (juce::Image::ARGB, 413, 434, true);
    {
        juce::Graphics g (canvas);
        probe.backgroundCanvas().paintEntireComponent (g, true);
    }

    int worst = 0;

    for (int y = 0; y < 434; ++y)
        for (int x = 0; x < 413; ++x)
            worst = std::max (worst, screenshots::distance (canvas.getPixelAt (x, y), filtered.getPixelAt (x, y)));

    EXPECT_LE (worst, 3);
}

TEST (ImageDownscale, AveragesTheAreaEachPixelCovers)
{
    // One dark column in three: at a third of the size every pixel is the same two-thirds grey,
    // where sampling would give either dark or light columns.
    juce::Image stripes (juce::Image::ARGB, 12, 6, true);

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            stripes.setPixelAt (x, y, x % 3 == 0 ? juce::Colour (0xFF000000) : juce::Colour (0xFFFFFFFF));

    const auto third = downscaledByArea (stripes, 4, 2);
    ASSERT_EQ (third.getWidth(), 4);
    ASSERT_EQ (third.getHeight(), 2);

    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ (third.getPixelAt (x, y).getRed(), 170) << x << ", " << y;
            EXPECT_EQ (third.getPixelAt (x, y).getAlpha(), 255);
        }

    // At two thirds, a pixel covers one and a half source pixels: half of the dark one.
    const auto twoThirds = downscaledByArea (stripes, 8, 4);
    EXPECT_EQ (twoThirds.getPixelAt (0, 0).getRed(), 85);  // dark, then half light
    EXPECT_EQ (twoThirds.getPixelAt (1, 0).getRed(), 255); // half light, then light

    EXPECT_FALSE (downscaledByArea ({}, 4, 4).isValid());
    EXPECT_FALSE (downscaledByArea (stripes, 0, 4).isValid());
}

TEST (EditorPainting, ShowsTheOpenListAndADraggedSlidersTooltip)
{
    PaintedEditor painted;
    EditorProbe probe (*painted.editor);
    auto& dropdown = probe.dropdown();
    auto& hue = probe.hueSlider();
    dropdown.setSelectedIndex (2);
    dropdown.setOpen (true);

    // A press on the hue ball (0.5, centre 95.5) shows its tooltip: "neutral".
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> onBall (25.0f, 95.5f - 12.0f);
    hue.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), onBall, juce::ModifierKeys::leftButtonModifier,
                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &hue, &hue, now, onBall, now, 1, false });
    ASSERT_TRUE (probe.tooltipOverlay().isTooltipShown());

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = painted.at (scale);
        screenshots::save (image, "editor-in-process-open-" + juce::String ((int) scale) + "x.png");
        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * scale), (int) (y * scale)); };

        // The list's panel down to the dropdown's bottom edge (y 245), light over the dark knob
        // line beneath; the tooltip bubble dark above and right of the ball (x 150 to 216, y 218 to 242).
        EXPECT_GT (at (210, 243).getBrightness(), 0.9f);
        EXPECT_LT (at (160, 235).getBrightness(), 0.6f);
    }
}
