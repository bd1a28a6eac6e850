#include "engine/DepthStage.h"
#include "engine/InfernoStage.h"
#include "engine/ToneStage.h"

#include "RealTimeFactor.h"

#include <random>

// Each stage on 512-sample stereo blocks at 48 kHz, settled and with its glides running.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> noiseBlock()
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, uniform (random));
    return buffer;
}

// Feeds the same noise every block, so that the stages' state stays in a realistic range.
template <typename ProcessBlock>
void runBlocks (benchmark::State& state, ProcessBlock&& processBlock)
{
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    bool odd = false;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        // The flag flips before the call, so the first block counts as odd, the second as even,
        // and so on.
        processBlock (buffer, odd = ! odd);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, blockSize, sampleRate);
}

const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (blockSize), 2 };

// 0: settled; 1: gliding; 2: crossing over to a new high corner in every block.
void toneStage (benchmark::State& state)
{
    const auto mode = state.range (0);
    ToneStage stage;
    stage.setTone (0.3f);
    stage.prepare (spec);
    // Alternating hues keep both gains gliding and the shelves recomputed every few steps;
    // hues on one side of 0.5 keep the high corner, hues on both sides move it every block.
    runBlocks (state, [&] (auto& buffer, bool odd)
    {
        if (mode == 1)
            stage.setTone (odd ? 0.0f : 0.45f);
        else if (mode == 2)
            stage.setTone (odd ? 0.0f : 1.0f);
        stage.process (buffer);
    });
}

void depthStage (benchmark::State& state)
{
    const auto gliding = state.range (0) != 0;
    DepthStage stage;
    stage.prepare (spec);
    runBlocks (state, [&] (auto& buffer, bool odd) { stage.process (buffer, gliding && odd ? 0.2f : 0.7f); });
}

void infernoStage (benchmark::State& state)
{
    const auto gliding = state.range (0) != 0;
    InfernoStage stage;
    stage.prepare (spec);
    stage.setTone (0.3f);
    runBlocks (state, [&] (auto& buffer, bool odd)
    {
        // With gliding off both conditions are false, so each block gets 7.2 and -16; with it on,
        // odd blocks get 3 and -10.
        stage.process (buffer, gliding && odd ? 3.0f : 7.2f, gliding && odd ? -10.0f : -16.0f);
    });
}
} // namespace

BENCHMARK (toneStage)->ArgName ("mode")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (depthStage)->ArgName ("gliding")->Arg (0)->Arg (1);
BENCHMARK (infernoStage)->ArgName ("gliding")->Arg (0)->Arg (1);
