#include "engine/DepthStage.h"

#include "StageSignals.h"

#include <gtest/gtest.h>

using namespace stage_test;

namespace
{
DepthStage prepared()
{
    DepthStage stage;
    stage.prepare (specAt (sampleRate));
    return stage;
}

double midGainDb (DepthStage stage, float depth, double frequencyHz)
{
    return sineGainDb ([&] (auto& buffer) { stage.process (buffer, depth); }, sampleRate, frequencyHz);
}

double sideGainDb (DepthStage stage, float depth, double frequencyHz)
{
    return sineGainDb ([&] (auto& buffer) { stage.process (buffer, depth); }, sampleRate, frequencyHz, -1.0f);
}
} // namespace

// The second-order low- and high-pass pairs do not sum to the input: the mid has a notch at
// each split, the lower one half filled by the upper split's phase shift. The expected levels
// are the band sum's analytic response at 48 kHz; the mid does not depend on the depth.
TEST (DepthStage, MidDipsAtTheSplitsAtAnyRunningDepth)
{
    struct Case { double frequencyHz; double expectedDb; };
    for (const auto depth : { 0.0011f, 0.5f, 1.0f })
        for (const auto& c : { Case { 30, -0.20 }, Case { 200, -20.05 }, Case { 800, -2.17 },
                               Case { 2000, -40.10 }, Case { 15000, -0.07 } })
            EXPECT_NEAR (midGainDb (prepared(), depth, c.frequencyHz), c.expectedDb, 0.05)
                << "depth " << depth << ", " << c.frequencyHz << " Hz";
}

// Once the glide has settled, each band's side is raised by its own share of the depth
// (1 + 0.3 d, 1 + d, 1 + 1.5 d), on top of the band sum's shape (analytic levels at 48 kHz).
TEST (DepthStage, SideGainsFollowTheDepthAndStopAtOne)
{
    struct Case { float depth; double frequencyHz; double expectedDb; };
    for (const auto& c : { Case { 0.0011f, 20, -0.09 }, Case { 0.0011f, 15000, -0.05 },
                           Case { 0.5f, 20, 1.10 }, Case { 0.5f, 500, 1.61 }, Case { 0.5f, 15000, 4.80 },
                           Case { 1.0f, 20, 2.14 }, Case { 1.0f, 500, 4.23 }, Case { 1.0f, 15000, 7.90 },
                           Case { 5.0f, 20, 2.14 }, Case { 5.0f, 15000, 7.90 } })
        EXPECT_NEAR (sideGainDb (prepared(), c.depth, c.frequencyHz), c.expectedDb, 0.05)
            << "depth " << c.depth << ", " << c.frequencyHz << " Hz";

    // Above 1 is exactly 1, sample for sample.
    auto atOne = prepared();
    auto aboveOne = prepared();
    const auto input = noise (2, 6000);
    auto one = input;
    auto five = input;
    atOne.process (one, 1.0f);
    aboveOne.process (five, 5.0f);
    EXPECT_TRUE (sameBlock (one, five));
    EXPECT_EQ (aboveOne.getCurrentDepth(), 1.0f);
}

TEST (DepthStage, BelowTheThresholdTheStageAndItsStateStandStill)
{
    auto stage = prepared();
    auto running = noise (2, 512, 0.5f, 2);
    stage.process (running, 0.0011f);
    const auto smoothed = stage.getCurrentDepth();
    auto untouched = stage;

    const auto input = noise (2, 512, 0.5f, 3);
    for (const auto depth : { 0.0009f, 0.0f, -1.0f })
    {
        auto output = input;
        stage.process (output, depth);
        EXPECT_TRUE (sameBlock (output, input)) << "depth " << depth;
        EXPECT_EQ (stage.getCurrentDepth(), smoothed);
    }

    // Back above it, the filters and the glide resume as if nothing had been skipped.
    auto resumed = input;
    auto reference = input;
    stage.process (resumed, 0.5f);
    untouched.process (reference, 0.5f);
    EXPECT_TRUE (sameBlock (resumed, reference));
}

TEST (DepthStage, IdenticalChannelsStayIdentical)
{
    for (const auto depth : { 0.0011f, 0.5f, 1.0f, 5.0f })
    {
        auto stage = prepared();
        auto buffer = noise (2, 2048);
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
        const auto input = buffer;
        stage.process (buffer, depth);
        EXPECT_FALSE (sameSamples (buffer, input, 0)) << "depth " << depth;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "depth " << depth << ", sample " << i;
    }
}

// 100 ms at 48 kHz is 4800 steps, one per sample, starting from 0 after prepare.
TEST (DepthStage, GlideStepsOncePerSample)
{
    auto stage = prepared();
    struct Case { int blockLength; float expectedDepth; };
    for (const auto& c : { Case { 1, 1.0f / 4800.0f }, Case { 1, 2.0f / 4800.0f }, Case { 33, 35.0f / 4800.0f },
                           Case { 4765, 1.0f }, Case { 1, 1.0f } })
    {
        auto buffer = noise (2, c.blockLength);
        stage.process (buffer, 1.0f);
        EXPECT_NEAR (stage.getCurrentDepth(), c.expectedDepth, 1.0e-6f) << "after a block of " << c.blockLength;
    }

    stage.reset();
    EXPECT_EQ (stage.getCurrentDepth(), 1.0f);
}

TEST (DepthStage, LeavesMonoEmptyAndExtraChannelsAlone)
{
    auto stage = prepared();

    const auto mono = noise (1, 256);
    auto monoOut = mono;
    stage.process (monoOut, 1.0f);
    EXPECT_TRUE (sameSamples (monoOut, mono, 0));

    juce::AudioBuffer<float> empty (2, 0);
    stage.process (empty, 1.0f);
    EXPECT_EQ (stage.getCurrentDepth(), 0.0f);

    const auto three = noise (3, 256);
    auto threeOut = three;
    stage.process (threeOut, 1.0f);
    EXPECT_FALSE (sameSamples (threeOut, three, 0));
    EXPECT_TRUE (sameSamples (threeOut, three, 2));
}
