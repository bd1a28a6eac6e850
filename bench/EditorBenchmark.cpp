// The editor's cost to the host's message thread: opening it and one tick of its animation.
// EditorWindowBenchmark.cpp measures the CPU an open editor takes in a real window.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Host
{
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;
    juce::Image screen { juce::Image::ARGB, 413, 434, true };

    std::unique_ptr<juce::AudioProcessorEditor> open()
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    }

    void paint (juce::Component& editor)
    {
        juce::Graphics g (screen);
        editor.paintEntireComponent (g, true);
    }
};
} // namespace

// Construction to the first complete paint, with the artwork already decoded in JUCE's image
// cache (every opening after the first while the cache holds it) ...
static void BM_EditorOpenToFirstPaint (benchmark::State& state)
{
    Host host;
    host.paint (*host.open());

    for (auto _ : state)
    {
        auto editor = host.open();
        host.paint (*editor);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EditorOpenToFirstPaint)->Unit (benchmark::kMillisecond);

// ... and the first opening, which decodes the twenty images.
static void BM_EditorOpenToFirstPaintDecoding (benchmark::State& state)
{
    Host host;

    for (auto _ : state)
    {
        {
            auto editor = host.open();
            host.paint (*editor);
            benchmark::ClobberMemory();
        }

        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorOpenToFirstPaintDecoding)->Unit (benchmark::kMillisecond);

// One 33 ms tick once the intro is over: the editor's timer and the glow's, then the repaint
// they ask for (the window around the pill, where the glow can show), lit by the breathing glow
// and the mouse spot.
static void BM_EditorTickWithRepaint (benchmark::State& state)
{
    Host host;
    auto editor = host.open();
    auto& timer = dynamic_cast<juce::Timer&> (*editor);
    GlowOverlay* glow = nullptr;

    for (auto* child : editor->getChildComponent (0)->getChildren())
        if (auto* overlay = dynamic_cast<GlowOverlay*> (child))
            glow = overlay;

    host.processor.signalPresent = true;

    for (int tick = 0; tick < 60; ++tick)
    {
        timer.timerCallback();
        glow->timerCallback();
    }

    host.paint (*editor); // the first lit paint builds the cutout that bounds the repaints

    for (auto _ : state)
    {
        timer.timerCallback();
        glow->timerCallback();
        juce::Graphics g (host.screen);
        g.reduceClipRegion (glow->getRepaintArea());
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EditorTickWithRepaint)->Unit (benchmark::kMillisecond);
