#include "processor/DepthStageSwitch.h"

#include "../engine/StageSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace stage_test;

namespace
{
struct Step
{
    int atSample; // the first block starting at or after it takes the depth
    float depth;
};

// Noise through the depth stage in blocks, the depth changing as the steps say: through the
// switch, or through the stage run directly whenever the depth is above 0.001.
std::vector<float> render (double rate, int blockLength, const std::vector<Step>& steps, bool throughTheSwitch,
                           int length = 16384)
{
    DepthStage stage;
    stage.prepare (specAt (rate));
    DepthStageSwitch depthSwitch;
    depthSwitch.prepare (rate);

    const auto input = noise (2, length, 0.5f, 3);
    std::vector<float> output;
    auto depth = 0.0f;
    for (int start = 0; start < length; start += blockLength)
    {
        for (const auto& step : steps)
            if (step.atSample <= start && step.atSample > start - blockLength)
                depth = step.depth;

        const auto count = std::min (blockLength, length - start);
        juce::AudioBuffer<float> buffer (2, count);
        buffer.copyFrom (0, 0, input, 0, start, count);
        buffer.copyFrom (1, 0, input, 1, start, count);
        if (throughTheSwitch)
            depthSwitch.process (stage, buffer, depth);
        else if (depth > 0.001f)
            stage.process (buffer, depth);

        for (int i = 0; i < count; ++i)
        {
            output.push_back (buffer.getSample (0, i));
            output.push_back (buffer.getSample (1, i));
        }
    }
    return output;
}

int blockStartAtOrAfter (int sample, int blockLength) { return (sample + blockLength - 1) / blockLength * blockLength; }
} // namespace

// In and out and in again, each switch a crossover of 5 ms from the block that brings it; in
// between and after, the output is the stage's own or the untouched signal, sample for sample,
// so the stage stood still while it was out.
TEST (DepthStageSwitch, CrossesOverFor5MillisecondsAndIsExactOtherwise)
{
    struct Case { double rate; int blockLength; float first; };
    for (const auto& c : { Case { 48000.0, 512, 0.01f }, Case { 48000.0, 32, 0.0f }, Case { 44100.0, 32, 0.01f },
                           Case { 44100.0, 7, 0.0f }, Case { 44100.0, 512, 0.5f } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockLength << ", first depth " << c.first);
        const auto other = c.first > 0.001f ? 0.0f : 0.01f;
        const std::vector<Step> steps { { 0, c.first }, { 3000, other }, { 7000, c.first }, { 11000, other } };
        const auto switched = render (c.rate, c.blockLength, steps, true);
        const auto direct = render (c.rate, c.blockLength, steps, false);

        const auto fade = static_cast<int> (std::lround (0.005 * c.rate));
        auto crossedSamples = 0;
        for (size_t i = 0; i < switched.size(); ++i)
        {
            const auto sample = static_cast<int> (i / 2);
            auto inAFade = false;
            for (size_t s = 1; s < steps.size(); ++s)
            {
                const auto start = blockStartAtOrAfter (steps[s].atSample, c.blockLength);
                inAFade = inAFade || (sample >= start && sample < start + fade);
            }
            if (! inAFade)
            {
                ASSERT_EQ (switched[i], direct[i]) << "sample " << sample;
            }
            crossedSamples += switched[i] != direct[i] ? 1 : 0;
        }
        EXPECT_GT (crossedSamples, 3 * fade);
    }
}

// A switch back before a crossover has ended crosses over from where the output stands; once
// the last crossover has run, the output is exact again.
TEST (DepthStageSwitch, ASwitchDuringACrossoverCrossesOverAgain)
{
    const std::vector<Step> steps { { 0, 0.3f }, { 4096, 0.0f }, { 4096 + 64, 0.3f }, { 4096 + 128, 0.0f } };
    const auto switched = render (sampleRate, 32, steps, true);
    const auto direct = render (sampleRate, 32, steps, false);

    const auto lastFadeEnd = 4096 + 128 + 240;
    for (size_t i = 0; i < switched.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (switched[i]));
        if (static_cast<int> (i / 2) < 4096 || static_cast<int> (i / 2) >= lastFadeEnd)
        {
            ASSERT_EQ (switched[i], direct[i]) << "sample " << i / 2;
        }
    }
}
