// The module's own editor opened by JUCE's VST 3 host in a real window on the X display, and
// looked at on the screen: the artwork where it belongs, and the glow pulsing around the body
// while the controls stay still. Screenshots are kept in the build folder.
#include "ScreenGrab.h"
#include "Vst3Module.h"

#include "../MessageLoop.h"

#include "../Screenshots.h"

#include <gtest/gtest.h>

namespace doza::test
{
namespace
{
juce::Image screenshotOf (juce::Component& window)
{
    const auto* peer = window.getPeer();

    if (peer == nullptr)
        return {};

    const auto pixels = grabWindowFromScreen ((unsigned long) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));
    juce::Image image (juce::Image::RGB, juce::jmax (1, pixels.width), juce::jmax (1, pixels.height), true);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels.argb[(size_t) (y * pixels.width + x)]));

    return image;
}

// Sum of the colour differences of two screenshots over an area in logical pixels.
juce::int64 differenceOver (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int scale)
{
    juce::int64 sum = 0;

    for (int y = area.getY() * scale; y < area.getBottom() * scale; ++y)
        for (int x = area.getX() * scale; x < area.getRight() * scale; ++x)
            sum += screenshots::distance (a.getPixelAt (x, y), b.getPixelAt (x, y));

    return sum;
}

float darkestOver (const juce::Image& image, juce::Rectangle<int> area, int scale)
{
    auto least = 1.0f;

    for (int y = area.getY() * scale; y < area.getBottom() * scale; ++y)
        for (int x = area.getX() * scale; x < area.getRight() * scale; ++x)
            least = std::min (least, image.getPixelAt (x, y).getBrightness());

    return least;
}

// Where the line across a ball on the track at x lies for a value.
juce::Rectangle<int> ballLine (float x, float value)
{
    return { (int) x - 6, (int) (312.0f - value * 95.0f) - 1, 13, 3 };
}

// Known points of the artwork, the balls where the hue and expanse put them (Canyon, mix 1).
void expectArtwork (const juce::Image& shot, int scale, float hue, float expanse)
{
    const juce::Colour window (0xFFF0EBE5);
    EXPECT_LT (screenshots::distance (shot.getPixelAt (3 * scale, 3 * scale), window), 10);
    EXPECT_LT (screenshots::distance (shot.getPixelAt (3 * scale, 430 * scale), window), 10);
    EXPECT_LT (darkestOver (shot, { 216, 56, 10, 10 }, scale), 0.55f);   // the logo's mark
    EXPECT_LT (darkestOver (shot, { 195, 160, 40, 14 }, scale), 0.55f);  // "Canyon" on the header
    EXPECT_LT (darkestOver (shot, ballLine (140.5f, hue), scale), 0.55f);
    EXPECT_GT (darkestOver (shot, ballLine (140.5f, hue < 0.5f ? 0.95f : 0.05f), scale), 0.55f); // no ball there
    EXPECT_LT (darkestOver (shot, ballLine (305.5f, expanse), scale), 0.55f);
    EXPECT_LT (darkestOver (shot, { 218, 265, 8, 8 }, scale), 0.55f);    // knob's line at full mix
}

// Takes screenshots of the window until one passes the test, for at most the given time; the
// last one taken either way.
template <typename Test>
juce::Image screenshotWhen (juce::Component& window, int milliseconds, Test&& passes)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    auto shot = screenshotOf (window);

    while (! passes (shot) && juce::Time::getMillisecondCounter() < deadline)
    {
        messageLoop::runFor (100);
        shot = screenshotOf (window);
    }

    return shot;
}

// The margin around the body, on the left and above, where the glow shows and the mouse spot
// (kept in the far corner) does not reach; and the controls on the body, where it never shows.
const juce::Rectangle<int> glowMargins[] { { 8, 150, 16, 120 }, { 150, 6, 120, 20 } };
const juce::Rectangle<int> controls[] { { 157, 152, 119, 38 }, { 180, 225, 62, 62 }, { 120, 200, 40, 120 } };
} // namespace

TEST (Vst3Editor, OpensInARealWindowWithTheArtworkAndABreathingGlow)
{
    auto instance = Vst3Host::createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    // The pointer far off, so the glow's spot stays in the window's far corner.
    movePointerTo (1270, 1010);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    messageLoop::runFor (1500);
    ASSERT_EQ (editor->getWidth(), 413);
    ASSERT_EQ (editor->getHeight(), 434);

    // A new instance, prepared, takes its style's (Canyon's) hue and expanse.
    const auto hue = 0.45f;
    const auto expanse = 0.35f;

    // Silent, the window settles once it is drawn, the intro has brought the balls to their
    // values and the opening pulse is over: the margins and the controls stay as they are for
    // a whole second of looks (a slow build may stall the window's painting for a moment).
    auto previous = screenshotOf (*editor);
    int stillLooks = 0;
    const auto settled = screenshotWhen (*editor, 40000, [&] (const juce::Image& shot)
    {
        auto still = shot.getWidth() == 413 && previous.getWidth() == 413
                  && darkestOver (shot, { 216, 56, 10, 10 }, 1) < 0.55f
                  && darkestOver (shot, ballLine (140.5f, hue), 1) < 0.55f
                  && darkestOver (shot, ballLine (305.5f, expanse), 1) < 0.55f;

        for (const auto& area : glowMargins)
            still = still && differenceOver (shot, previous, area, 1) == 0;

        for (const auto& area : controls)
            still = still && differenceOver (shot, previous, area, 1) == 0;

        previous = shot;
        stillLooks = still ? stillLooks + 1 : 0;
        return stillLooks >= 10;
    });
    ASSERT_EQ (settled.getWidth(), 413);
    ASSERT_EQ (settled.getHeight(), 434);
    screenshots::save (settled, "editor-vst3-1x.png");
    expectArtwork (settled, 1, hue, expanse);

    // With audio the glow breathes: it lights the margin around the body, and the controls on
    // the body stay as they were.
    playNoise (*instance); // the instance then reports signal, and the glow breathes
    const auto lit = screenshotWhen (*editor, 5000, [&] (const juce::Image& shot)
    {
        return differenceOver (shot, settled, glowMargins[0], 1) > glowMargins[0].getWidth() * glowMargins[0].getHeight() * 2;
    });
    screenshots::save (lit, "editor-vst3-1x-glow.png");

    for (const auto& area : glowMargins)
        EXPECT_GT (differenceOver (lit, settled, area, 1), area.getWidth() * area.getHeight()) << area.toString();

    for (const auto& area : controls)
        EXPECT_EQ (differenceOver (lit, settled, area, 1), 0) << area.toString();

    // On a display of scale 2 the host asks the view for twice the size.
    editor->setScaleFactor (2.0f);
    const auto twice = screenshotWhen (*editor, 5000, [] (const juce::Image& shot) { return shot.getWidth() == 826; });
    ASSERT_EQ (twice.getWidth(), 826);
    messageLoop::runFor (300);
    const auto drawn = screenshotOf (*editor);
    screenshots::save (drawn, "editor-vst3-2x.png");
    ASSERT_EQ (drawn.getWidth(), 826);
    ASSERT_EQ (drawn.getHeight(), 868);
    expectArtwork (drawn, 2, hue, expanse);

    // JUCE's XEmbed host answers the embedded window's moves with a deferred call on itself; the
    // window leaves the screen first, so that those calls have run before the editor goes.
    editor->removeFromDesktop();
    messageLoop::runFor (300);
    editor.reset();
    messageLoop::runFor (100);
    instance->releaseResources();
}
} // namespace doza::test
