#include "ReferenceModels.h"
#include "ReverbEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// The engine's levels against figures worked out by hand from its constants: the early-reflection
// table, the filters' corners and the network's input share and output scale.
namespace
{
constexpr double rate = 48000.0;

struct TapRow
{
    double leftMs, rightMs, leftGain, rightGain;
};

constexpr TapRow tapTable[] = {
    { 0.3, 0.5, 0.30, 0.28 },   { 0.8, 1.1, 0.27, 0.25 },   { 1.5, 1.9, 0.24, 0.22 },   { 2.4, 2.9, 0.21, 0.19 },
    { 3.5, 4.1, 0.18, 0.16 },   { 4.8, 5.5, 0.15, 0.13 },   { 6.2, 7.0, 0.12, 0.10 },   { 7.8, 8.7, 0.09, 0.08 },
    { 9.5, 10.5, 0.07, 0.06 },  { 11.3, 12.4, 0.05, 0.04 }, { 13.2, 14.4, 0.03, 0.03 }, { 15.0, 16.5, 0.02, 0.02 },
};

// An impulse on both inputs, as the early reflections alone pass it: a 20 Hz high-pass, the
// twelve taps (read at most 719 samples back: 15 ms of line at 48 kHz), a 6 kHz low-pass, the
// early level 0.05, the output gain 0.85 and the soft clip.
StereoSignal expectedEarlyResponse (int length)
{
    auto highPass = reference::butterworth (true, 20.0, rate);
    std::vector<double> mid ((size_t) length);
    for (int n = 0; n < length; ++n)
        mid[(size_t) n] = highPass.process (n == 0 ? 1.0 : 0.0);

    const auto tapRead = [&] (int n, double ms)
    {
        const auto delay = std::min (ms * rate / 1000.0, 719.0);
        const auto whole = (int) delay;
        const auto fraction = delay - whole;
        const auto at = [&] (int k) { return k >= 0 ? mid[(size_t) k] : 0.0; };
        return (1.0 - fraction) * at (n - whole) + fraction * at (n - whole - 1);
    };

    auto lowPassLeft = reference::butterworth (false, 6000.0, rate);
    auto lowPassRight = lowPassLeft;
    StereoSignal out { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int n = 0; n < length; ++n)
    {
        double left = 0.0, right = 0.0;
        for (const auto& tap : tapTable)
        {
            left += tap.leftGain * tapRead (n, tap.leftMs);
            right += tap.rightGain * tapRead (n, tap.rightMs);
        }
        out.left[(size_t) n] = (float) reference::softClip (lowPassLeft.process (left) * 0.05 * 0.85);
        out.right[(size_t) n] = (float) reference::softClip (lowPassRight.process (right) * 0.05 * 0.85);
    }
    return out;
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
