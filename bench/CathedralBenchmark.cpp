/*
 * Measures how fast CathedralStage processes stereo noise, feeding it the same 512-sample block on
 * every pass and reporting a real-time factor.
 */
#include "RealTimeFactor.h"

#include "engine/CathedralStage.h"

#include <benchmark/benchmark.h>

namespace
{
void cathedralStage (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    CathedralStage stage;
    stage.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 2 });

    // The fixed seed repeats the same noise in every run; nextFloat gives 0 to below 1, scaled
    // here to -1 to below 1.
    juce::Random random (1);
    juce::AudioBuffer<float> input (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        // The stage replaces its input by the layer, so every block starts from the same input.
        block.makeCopyOf (input, true);
        stage.process (block, 1.0f);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportRealTimeFactor (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (cathedralStage);
