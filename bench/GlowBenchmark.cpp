#include "editor/GlowOverlay.h"

#include "BinaryData.h"
#include "editor/PluginEditor.h"

#include <benchmark/benchmark.h>

namespace
{
// The glow as the editor holds it: full size, the pulse near its peak and the spot at the pill's edge.
struct LitGlow
{
    juce::ScopedJuceInitialiser_GUI juce;
    GlowOverlay glow { REDADEROAudioProcessorEditor::glowSettings() };
    juce::Image mask = juce::ImageCache::getFromMemory (BinaryData::DOZA_Main_pill_mask_png, BinaryData::DOZA_Main_pill_mask_pngSize);
    juce::Image screen { juce::Image::ARGB, 413, 434, true };

    LitGlow()
    {
        glow.setGlowMask (mask);
        glow.setBounds (0, 0, 413, 434);
        glow.setGlowTarget (0.1f, 0.2f);
        glow.triggerGlowPulse();

        for (int tick = 0; tick < 13; ++tick)
            glow.timerCallback();
    }

    void paint()
    {
        juce::Graphics g (screen);
        glow.paint (g);
    }
};
} // namespace

// One frame of the 30 Hz animation: light, cutout, draw. The cutout is already built.
static void BM_GlowFrame (benchmark::State& state)
{
    LitGlow lit;
    lit.paint();

    for (auto _ : state)
    {
        lit.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_GlowFrame)->Unit (benchmark::kMillisecond);

// A frame after the mask was handed over again: the cutout is rebuilt first.
static void BM_GlowFrameWithNewCutout (benchmark::State& state)
{
    LitGlow lit;

    for (auto _ : state)
    {
        lit.glow.setGlowMask (lit.mask);
        lit.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_GlowFrameWithNewCutout)->Unit (benchmark::kMillisecond);
