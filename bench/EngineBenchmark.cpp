#include "RealTimeFactor.h"

#include "engine/ReverbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };

// Runs one reverb over 512-sample stereo blocks of quiet noise, refilled outside the timing so
// that neither reverb settles into silence.
template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, (random.nextFloat() - 0.5f) * 0.5f);
        state.ResumeTiming();

        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, blockSize, sampleRate);
}

void reverbEngine (benchmark::State& state)
{
    ReverbEngine engine;
    engine.prepare (spec);
    engine.setDamping (0.095f);
    engine.setWidth (1.3f);
    engine.setDecaySeconds (17.5f);
    runBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { engine.process (buffer); });
}

// JUCE's own reverb on the same blocks, as a familiar yardstick.
void juceReverb (benchmark::State& state)
{
    juce::dsp::Reverb reverb;
    reverb.prepare (spec);
    runBlocks (state, [&] (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}
} // namespace

BENCHMARK (reverbEngine);
BENCHMARK (juceReverb);
