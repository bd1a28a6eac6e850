#include "ReferenceModels.h"
#include "ReverbEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// The engine's levels against figures worked out by hand from its constants: the early-reflection
// table, the filters' corners and the network's input share and output scale.
namespace
{
constexpr double rate = 48000.0;

// The early reflections of an impulse on both inputs.
StereoSignal expectedEarlyResponse (int length)
{
    reference::StereoSamples input { std::vector<double> ((size_t) length), std::vector<double> ((size_t) length) };
    input.left[0] = input.right[0] = 1.0;
    const auto early = reference::earlyReflections (input, rate);
    return { std::vector<float> (early.left.begin(), early.left.end()), std::vector<float> (early.right.begin(), early.right.end()) };
}
} // namespace

// The network is silent for its first 1440 samples, so until then the output is the early
// reflections: within 2e-6 of the double-precision figure (the peak is about 0.013; a tap gain
// off by 0.01 moves it by 1e-4).
TEST (ReverbEngineLevels, TheEarlyReflectionsFollowTheTapTable)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (rate));
    const auto length = 1440;
    const auto output = processInBlocks (engine, impulse (length), 256);
    const auto expected = expectedEarlyResponse (length);

    for (int n = 0; n < length; ++n)
    {
        ASSERT_NEAR (output.left[(size_t) n], expected.left[(size_t) n], 2.0e-6) << "left, sample " << n;
        ASSERT_NEAR (output.right[(size_t) n], expected.right[(size_t) n], 2.0e-6) << "right, sample " << n;
    }
}

// With a 0.1 s decay (loop gain 0.019) and flat damping, white noise passes the network about
// once: the diffusion passes and the delay lines keep its power, the input share takes 0.1 of
// it into each of the 16 lines, and each output sums 8 of them (nearly uncorrelated) scaled by
// 5 / sqrt (8). So each output carries 5 x 0.1 = 0.5 of the input's mid, then x 0.85 (-7.43 dB);
// the early reflections add about 0.004 dB. The lines are not quite uncorrelated, nor quite
// equal in power (block 2's lengths are block 1's doubled), which costs 0.6 to 0.9 dB here; the
// tolerance leaves room for that and still catches the input share doubled (+6 dB) or the output
// scale 20 % off (-1.9 dB).
TEST (ReverbEngineLevels, TheNetworkCarriesHalfTheInputThroughOnePass)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (rate));
    engine.setDamping (0.0f);
    engine.setWidth (1.0f);
    engine.setDecaySeconds (0.1f);

    const auto length = (int) (2.0 * rate);
    auto input = noise (length, 0.05f, 3);
    input.right = input.left; // the mid is the input itself

    const auto output = processInBlocks (engine, input);
    double inputPower = 0.0, leftPower = 0.0, rightPower = 0.0;
    for (auto n = (size_t) (0.5 * rate); n < (size_t) length; ++n)
    {
        inputPower += (double) input.left[n] * input.left[n];
        leftPower += (double) output.left[n] * output.left[n];
        rightPower += (double) output.right[n] * output.right[n];
    }

    const auto expectedDb = reference::decibels (0.5 * 0.5 * 0.85 * 0.85);
    EXPECT_NEAR (reference::decibels (leftPower / inputPower), expectedDb, 1.5);
    EXPECT_NEAR (reference::decibels (rightPower / inputPower), expectedDb, 1.5);
}
