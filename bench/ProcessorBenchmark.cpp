/*
 * Times processBlock on a complete processor, once for each style index and at two sample rates.
 * Both registered functions pass their rate to processBlockInStyleAt, which selects the style,
 * prepares the processor and loops over one fixed noise block. The parameter is set before
 * prepareToPlay, outside the timed loop.
 */
#include "RealTimeFactor.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <random>

namespace
{
constexpr int blockSize = 512;

// processBlock in one style, with the style's own preset values, on 512-sample stereo blocks.
void processBlockInStyleAt (benchmark::State& state, double sampleRate)
{
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;
    auto& style = *processor.parameterState.getParameter (ParameterIds::style);
    // setValueNotifyingHost takes a normalised value, so the plain index 0, 1 or 2 is converted
    // through the parameter's own range first.
    style.setValueNotifyingHost (style.convertTo0to1 (static_cast<float> (state.range (0))));
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The fixed seed gives every run the same noise.
    std::mt19937 generator (1);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    juce::AudioBuffer<float> input (2, blockSize), block (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, noise (generator));

    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // processBlock overwrites its buffer; without this copy each pass would process the
        // previous pass's output.
        block.makeCopyOf (input, true);
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    reportRealTimeFactor (state, blockSize, sampleRate);
}

void processBlockInStyle (benchmark::State& state) { processBlockInStyleAt (state, 48000.0); }

// The same at 96 kHz, where every line and filter does twice the work per second of audio.
void processBlockInStyleAt96k (benchmark::State& state) { processBlockInStyleAt (state, 96000.0); }
} // namespace

BENCHMARK (processBlockInStyle)->ArgName ("style")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockInStyleAt96k)->ArgName ("style")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
