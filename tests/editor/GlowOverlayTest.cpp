#include "editor/GlowOverlay.h"

#include "BinaryData.h"
#include "ComponentRendering.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
void tick (GlowOverlay& glow, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        glow.timerCallback();
}

bool isLit (juce::Colour pixel)
{
    return pixel.getAlpha() > 0;
}

// A 20 x 20 mask whose pill is the square (6, 6) to (9, 9); at the editor's offset it lies at
// (37, 41) to (40, 44) of the overlay.
juce::Image squarePillMask()
{
    juce::Image mask (juce::Image::ARGB, 20, 20, true);
    mask.clear ({ 6, 6, 4, 4 }, juce::Colours::black);
    return mask;
}

// A spot at full strength from the first tick, over the square pill, so that the cut shows plainly.
struct BrightSpot : testing::Test
{
    GlowOverlay glow { [] {
        auto settings = REDADEROAudioProcessorEditor::glowSettings();
        settings.spotTarget = 1.0f;
        settings.riseCoefficient = 1.0f;
        return settings;
    }() };

    BrightSpot()
    {
        glow.setBounds (0, 0, 413, 434);
        glow.setGlowTarget (38.0f / 413.0f, 42.0f / 434.0f);
        tick (glow, 1);
    }
};

struct Glow : testing::Test
{
    GlowOverlay glow { REDADEROAudioProcessorEditor::glowSettings() };

    Glow()
    {
        glow.setBounds (0, 0, 413, 434);
        glow.triggerGlowPulse();
    }
};
} // namespace

TEST_F (Glow, FirstTickOfThePulse)
{
    tick (glow, 1);
    EXPECT_FLOAT_EQ (glow.getPulsePhase(), 0.12f);
    EXPECT_NEAR (glow.getGlowLevel(), std::sin (0.12f) * 0.9f * 0.05f, 1.0e-7f); // 0.0054: rises by 5 %
    EXPECT_FLOAT_EQ (glow.getSpotLevel(), 0.0175f);
}

TEST_F (Glow, PulseLastsTwentySevenTicksAndFallsFast)
{
    tick (glow, 26);
    EXPECT_TRUE (glow.isPulseActive());
    const auto before = glow.getGlowLevel();

    tick (glow, 1);
    EXPECT_FALSE (glow.isPulseActive());
    EXPECT_EQ (glow.getPulsePhase(), 0.0f);
    EXPECT_FLOAT_EQ (glow.getGlowLevel(), before * 0.75f) << "the target is already 0 and the glow falls by 25 %";
}

TEST_F (Glow, BreathingTakesOverWhenThePulseEnds)
{
    glow.setGlowBreathing (true);
    tick (glow, 26);
    const auto before = glow.getGlowLevel();

    tick (glow, 1);
    const auto breath = glow.getBreathPhase();
    EXPECT_NEAR (breath, 27 * 0.14f, 1.0e-5f) << "the breath advanced underneath the pulse";

    const auto target = (std::sin (breath) + 1.0f) * 0.5f * 0.9f;
    const auto coefficient = before > target ? 0.25f : 0.05f;
    EXPECT_FLOAT_EQ (glow.getGlowLevel(), before + (target - before) * coefficient);

    // Switched off, the glow falls away while the spot stays lit.
    glow.setGlowBreathing (false);
    tick (glow, 60);
    EXPECT_LT (glow.getGlowLevel(), 0.001f);
    EXPECT_GT (glow.getSpotLevel(), 0.3f);
    EXPECT_FLOAT_EQ (glow.getBreathPhase(), breath) << "breathing resumes where it stopped";

    // One breath is 45 ticks; the phase then wraps back below 2 pi.
    glow.setGlowBreathing (true);
    tick (glow, 18);
    EXPECT_NEAR (glow.getBreathPhase(), 45 * 0.14f - 6.2831855f, 1.0e-5f);
}

TEST_F (Glow, SpotTargetIsClampedAndIgnoresSmallMoves)
{
    struct Case
    {
        juce::Point<float> target, expected;
    };

    const Case cases[] = {
        { { -1.0f, 2.0f }, { 0.0f, 1.0f } },
        { { 0.01f, 0.99f }, { 0.0f, 1.0f } },   // exactly 0.01 in both: ignored
        { { 0.02f, 1.0f }, { 0.02f, 1.0f } },   // more than 0.01 in one: both taken
        { { 0.025f, 0.5f }, { 0.025f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        glow.setGlowTarget (c.target.x, c.target.y);
        EXPECT_EQ (glow.getSpotPosition(), c.expected) << c.target.toString();
    }
}

TEST (GlowPaint, DrawsNothingWithoutABufferOrWithoutLight)
{
    GlowOverlay glow (REDADEROAudioProcessorEditor::glowSettings());
    glow.triggerGlowPulse();
    tick (glow, 5);

    juce::Image target (juce::Image::ARGB, 413, 434, true);
    {
        juce::Graphics g (target);
        glow.paint (g); // never resized: no buffer
    }
    EXPECT_TRUE (rendering::boundsOf (target, isLit).isEmpty());

    GlowOverlay dark (REDADEROAudioProcessorEditor::glowSettings());
    dark.setBounds (0, 0, 413, 434);
    EXPECT_TRUE (rendering::boundsOf (rendering::paintAlone (dark), isLit).isEmpty());

    glow.setBounds (0, 0, 413, 434);
    EXPECT_FALSE (rendering::boundsOf (rendering::paintAlone (glow), isLit).isEmpty());
}

TEST_F (BrightSpot, CutsTheLightAwayOverThePillWithAFeather)
{
    const auto uncut = rendering::paintAlone (glow);
    glow.setGlowMask (squarePillMask());
    const auto cut = rendering::paintAlone (glow);

    struct Case
    {
        juce::Point<int> pixel;
        int share; // of 255
    };

    const Case cases[] = {
        { { 37, 41 }, 0 },     // pill corner
        { { 40, 44 }, 0 },     // opposite corner
        { { 36, 42 }, 31 },    // one pixel left of the pill: 1 / 8 of 255, truncated
        { { 41, 45 }, 45 },    // one pixel off diagonally: sqrt 2 / 8
        { { 38, 38 }, 95 },    // three above
        { { 29, 42 }, 255 },   // eight to the left
        { { 48, 52 }, 255 },   // far out diagonally
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pixel.toString());
        const auto full = uncut.getPixelAt (c.pixel.x, c.pixel.y).getAlpha();
        ASSERT_GT (full, 100);
        EXPECT_EQ (cut.getPixelAt (c.pixel.x, c.pixel.y).getAlpha(), full * c.share / 255);
    }

    // Every pixel, against the distance to the square worked out directly.
    int wrong = 0;

    for (int y = 0; y < cut.getHeight(); ++y)
        for (int x = 0; x < cut.getWidth(); ++x)
        {
            const auto dx = std::max ({ 0, 37 - x, x - 40 });
            const auto dy = std::max ({ 0, 41 - y, y - 44 });
            const auto distance = std::sqrt ((float) (dx * dx + dy * dy));
            const auto share = distance > 8.0f ? 255 : (int) (distance / 8.0f * 255.0f);
            wrong += cut.getPixelAt (x, y).getAlpha() != uncut.getPixelAt (x, y).getAlpha() * share / 255 ? 1 : 0;
        }

    EXPECT_EQ (wrong, 0);
}

TEST_F (BrightSpot, RebuildsTheCutoutWhenTheMaskChanges)
{
    auto mask = squarePillMask();
    glow.setGlowMask (mask);
    EXPECT_EQ (rendering::paintAlone (glow).getPixelAt (37, 41).getAlpha(), 0);

    // The same mask, edited in place: handing it over again must rebuild the cutout.
    mask.clear (mask.getBounds());
    mask.setPixelAt (0, 0, juce::Colours::black);
    glow.setGlowMask (mask);
    auto cut = rendering::paintAlone (glow);
    EXPECT_EQ (cut.getPixelAt (31, 35).getAlpha(), 0);
    EXPECT_GT (cut.getPixelAt (37, 41).getAlpha(), 100);

    // A new size rebuilds it too: the pill stays where the offset puts it.
    glow.setBounds (0, 0, 200, 100);
    cut = rendering::paintAlone (glow);
    EXPECT_EQ (cut.getPixelAt (31, 35).getAlpha(), 0);
    EXPECT_GT (cut.getPixelAt (31, 34).getAlpha(), 0);

    // No mask at all: light everywhere.
    glow.setGlowMask ({});
    EXPECT_GT (rendering::paintAlone (glow).getPixelAt (31, 35).getAlpha(), 0);
}

TEST (GlowOverThePill, CutsAwayASpotThatLiesOnThePill)
{
    GlowOverlay glow (REDADEROAudioProcessorEditor::glowSettings());
    glow.setGlowMask (juce::ImageCache::getFromMemory (BinaryData::DOZA_Main_pill_mask_png, BinaryData::DOZA_Main_pill_mask_pngSize));
    glow.setBounds (0, 0, 413, 434);
    tick (glow, 30); // no pulse: the spot alone
    ASSERT_GT (glow.getSpotLevel(), 0.2f);

    EXPECT_TRUE (rendering::boundsOf (rendering::paintAlone (glow), isLit).isEmpty()) << "the spot starts over the pill's middle";

    glow.setGlowTarget (0.0f, 0.0f);
    const auto lit = rendering::boundsOf (rendering::paintAlone (glow), isLit);
    EXPECT_FALSE (lit.isEmpty()) << "at the corner the spot lies beside the pill";
    EXPECT_LT (lit.getRight(), 110);
    EXPECT_LT (lit.getBottom(), 110);
}

TEST (GlowMouse, ClicksPassThrough)
{
    GlowOverlay glow (REDADEROAudioProcessorEditor::glowSettings());
    bool self = true, children = true;
    glow.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (glow.isOpaque());
}

// The overlay leaves the pill's inside out of its drawing. That must give the pixels of drawing the
// whole light image, exactly when the context is moved or scaled; a turned context interpolates
// each run of the clip from its own start, a step apart at most.
TEST (GlowOverThePill, DrawsAsTheWholeLightImageWouldInAnyContext)
{
    GlowOverlay glow (REDADEROAudioProcessorEditor::glowSettings());
    glow.setGlowMask (juce::ImageCache::getFromMemory (BinaryData::DOZA_Main_pill_mask_png, BinaryData::DOZA_Main_pill_mask_pngSize));
    glow.setBounds (0, 0, 413, 434);
    glow.setGlowTarget (0.1f, 0.2f);
    glow.triggerGlowPulse();
    tick (glow, 13);
    const auto light = rendering::paintAlone (glow);

    const auto background = []
    {
        juce::Image image (juce::Image::ARGB, 900, 900, true);
        juce::Graphics g (image);
        g.setGradientFill ({ juce::Colours::darkred, 0.0f, 0.0f, juce::Colours::navy.withAlpha (0.5f), 900.0f, 900.0f, false });
        g.fillAll();
        return image;
    };

    struct Case
    {
        juce::AffineTransform transform;
        int tolerance; // per channel
    };

    const Case cases[] = {
        { {}, 0 },
        { juce::AffineTransform::translation (5.0f, 7.0f), 0 },
        { juce::AffineTransform::translation (0.3f, 0.7f), 0 },
        { juce::AffineTransform::scale (1.5f), 0 },
        { juce::AffineTransform::scale (2.0f), 0 },
        { juce::AffineTransform::rotation (0.3f).translated (200.0f, 10.0f), 2 },
    };

    for (const auto& [transform, tolerance] : cases)
    {
        SCOPED_TRACE (juce::String (transform.mat00) + " " + juce::String (transform.mat01) + " " + juce::String (transform.mat02)
                      + " " + juce::String (transform.mat12));
        auto painted = background();
        auto expected = background();
        {
            juce::Graphics g (painted);
            g.addTransform (transform);
            glow.paint (g);
        }
        {
            juce::Graphics g (expected);
            g.addTransform (transform);
            g.drawImageAt (light, 0, 0);
        }

        int worst = 0;

        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max (worst, std::abs ((int) ((painted.getPixelAt (x, y).getARGB() >> shift) & 0xFF)
                                                       - (int) ((expected.getPixelAt (x, y).getARGB() >> shift) & 0xFF)));

        EXPECT_LE (worst, tolerance);
    }
}
