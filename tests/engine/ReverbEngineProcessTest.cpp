/*
 * Checks the engine's helpers, then its sample processing from the first tap arrivals to
 * run-by-run rendering. The expected output comes from a separate model of the early reflections,
 * fed with the delays and gains that the probe reads, so what remains after subtracting it is the
 * feedback network. Other tests render twice, with one engine disturbed or run differently, and
 * demand equal samples. The model starts from silent filters and an empty line, so it matches only
 * an engine that was freshly prepared before the same input.
 */
#include "ReverbEngineProbe.h"
#include "ReverbEngineTestSupport.h"

#include "engine/Hadamard.h"
#include "engine/Random48.h"
#include "engine/SoftClip.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <cmath>
#include <limits>

namespace
{
// The early-reflection part of the output, built from its description: the input high-passes,
// the mid signal read by the twelve taps, the 6 kHz low-passes and the early level.
StereoSignal earlyReflections (const StereoSignal& input, const ReverbEngine& engine)
{
    // The rate, delays and gains come from the engine itself, so the model checks how the taps are
    // read and filtered, not the tap table.
    const ReverbEngineProbe inspect (engine);
    const auto rate = inspect.sampleRate();
    const auto q = 1.0f / std::sqrt (2.0f);
    doza::Biquad highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    for (auto* f : { &highPassLeft, &highPassRight })
        f->setCoefficients (doza::ArrayCoefficients::makeHighPass (rate, 20.0f, q));
    for (auto* f : { &lowPassLeft, &lowPassRight })
        f->setCoefficients (doza::ArrayCoefficients::makeLowPass (rate, 6000.0f, q));

    const auto length = (int) input.left.size();
    std::vector<float> mid ((size_t) length);
    // The whole mid signal is computed before any tap reads it. The high-passes carry state, so
    // the samples must go through in order.
    for (int n = 0; n < length; ++n)
        mid[(size_t) n] = (highPassLeft.processSample (input.left[(size_t) n]) + highPassRight.processSample (input.right[(size_t) n])) * 0.5f;

    // Reads between two samples by linear interpolation. A delay of 14.4 puts 0.6 of sample 0 on
    // sample 14 and the other 0.4 on sample 15. Reads before the start give 0, as from an empty
    // line.
    const auto tapRead = [&] (int n, float delay)
    {
        const auto whole = (int) delay;
        const auto at = [&] (int index) { return index >= 0 ? mid[(size_t) index] : 0.0f; };
        return at (n - whole) + (delay - (float) whole) * (at (n - whole - 1) - at (n - whole));
    };

    StereoSignal early { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int n = 0; n < length; ++n)
    {
        float sumLeft = 0.0f, sumRight = 0.0f;
        for (int t = 0; t < ReverbEngine::numTaps; ++t)
        {
            sumLeft += tapRead (n, inspect.tapDelayLeft (t)) * inspect.tapGainLeft (t);
            sumRight += tapRead (n, inspect.tapDelayRight (t)) * inspect.tapGainRight (t);
        }
        // The result stops at the early level. Callers apply the output gain 0.85 and the soft
        // clip themselves.
        early.left[(size_t) n] = lowPassLeft.processSample (sumLeft) * 0.05f;
        early.right[(size_t) n] = lowPassRight.processSample (sumRight) * 0.05f;
    }
    return early;
}

// The input of the soft clip that gives y, by bisection (the clip rises monotonically).
double unclip (float y)
{
    const auto clip = [] (double x) { return ((x * x + 27.0) * x) / (x * x * 9.0 + 27.0); };
    // The curve runs from -1 at -3 to 1 at 3, so the bracket holds every output of the clip. It
    // flattens towards the ends, where a tiny error in y moves the result far; use it on quiet
    // output only.
    double low = -3.0, high = 3.0;
    // Each round halves a bracket of width 6, so 200 rounds go far beyond what a double can
    // resolve.
    for (int i = 0; i < 200; ++i)
    {
        const auto middle = (low + high) * 0.5;
        (clip (middle) < y ? low : high) = middle;
    }
    return (low + high) * 0.5;
}

// Comparing bits tells 0 from -0, which compare equal as floats, and lets a NaN match an identical
// NaN, which float comparison never does.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// Each walk step draws one number per line, so the state after some steps is that many times
// numLines draws on from the starting state.
std::uint64_t walkStateAfter (int steps)
{
    std::uint64_t state = 12345;
    for (int i = 0; i < steps * ReverbEngine::numLines; ++i)
        nextRandom48 (state);
    return state;
}
} // namespace

TEST (ReverbEngineHelpers, HadamardMatchesItsDefinitionAndIsItsOwnInverse)
{
    float x[16], original[16];
    juce::Random random (3);
    for (int j = 0; j < 16; ++j)
        x[j] = original[j] = random.nextFloat() - 0.5f;

    hadamard16 (x);
    // Input j enters output k with a minus sign when j and k share an odd number of set bits: j =
    // 3, k = 1 share one, so minus; j = k = 3 share two, so plus. The factor 0.25 is 1 / sqrt
    // (16).
    for (int k = 0; k < 16; ++k)
    {
        double expected = 0.0;
        for (int j = 0; j < 16; ++j)
            expected += (std::bitset<4> ((unsigned) (j & k)).count() % 2 == 0 ? 1.0 : -1.0) * original[j];
        EXPECT_NEAR (x[k], 0.25 * expected, 1e-6) << k;
    }

    // Two unscaled passes multiply the input by 16, and 0.25 x 0.25 takes that back to 1.
    hadamard16 (x);
    for (int j = 0; j < 16; ++j)
        EXPECT_NEAR (x[j], original[j], 1e-6f);
}

TEST (ReverbEngineHelpers, SoftClipReachesPlusMinusOneAtItsKnees)
{
    // Between the knees the values follow from x (x^2 + 27) / (9 x^2 + 27): for 0.5 that is 0.5 x
    // 27.25 = 13.625 over 2.25 + 27 = 29.25.
    const std::pair<float, float> cases[] = { { -1.0e9f, -1.0f }, { -3.5f, -1.0f }, { -3.0f, -1.0f }, { 0.0f, 0.0f },
                                              { 1.0f, 28.0f / 36.0f }, { -1.0f, -28.0f / 36.0f },
                                              { 0.5f, 13.625f / 29.25f },
                                              { 3.0f, 1.0f }, { 40.0f, 1.0f } };
    for (const auto& [x, expected] : cases)
        EXPECT_FLOAT_EQ (softClip (x), expected) << x;

    // Rounding just inside the knees must not carry the curve past its limits.
    for (auto x = 2.98f; x <= 3.0f; x = std::nextafter (x, 4.0f))
    {
        // At 2.98 the exact curve is only about 7.5e-8 below 1, close to one float step, so
        // rounding could push it over. The loop visits every float up to 3; it steps towards 4
        // because stepping towards 3 would stay at 3 for good.
        ASSERT_LE (softClip (x), 1.0f) << x;
        ASSERT_GE (softClip (-x), -1.0f) << x;
    }
}

TEST (ReverbEngineHelpers, SoftClipInPlaceGivesSoftClipOfEveryValueBitForBit)
{
    // The knees and just beside them, zeros of both signs, the infinities, a NaN, the tiniest
    // values, then a sweep; 4099 values, so that the last three go one by one.
    std::vector<float> values { -3.0f, 3.0f, std::nextafter (-3.0f, 0.0f), std::nextafter (3.0f, 0.0f),
                                std::nextafter (-3.0f, -4.0f), std::nextafter (3.0f, 4.0f), 0.0f, -0.0f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min(), 1.0e30f, -1.0e30f, 1.0f };
    // The 16 values above leave 4083 for the sweep, which runs from -4.2 to about 4.37 and so
    // crosses both knees.
    for (int i = 0; (int) values.size() < 4099; ++i)
        values.push_back ((float) (i - 2000) * 0.0021f);

    // The clip overwrites its buffer, so the inputs are kept for the one-by-one comparison.
    auto clipped = values;
    softClipInPlace (clipped.data(), (int) clipped.size());
    for (size_t n = 0; n < values.size(); ++n)
        ASSERT_EQ (bitsOf (clipped[n]), bitsOf (softClip (values[n]))) << values[n];
}

TEST (ReverbEngineProcess, ImpulseArrivesThroughTheFirstTapsAndTheNetworkStaysSilentAtFirst)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    const auto input = impulse (20000);
    const auto output = processInBlocks (engine, input, 256);

    // Left: tap 0 at 14.4 samples gives 0.6 of the impulse on sample 14; right: 24 samples.
    for (int n = 0; n < 14; ++n)
        ASSERT_EQ (output.left[(size_t) n], 0.0f) << n;
    for (int n = 0; n < 24; ++n)
        ASSERT_EQ (output.right[(size_t) n], 0.0f) << n;

    const auto highPass = doza::ArrayCoefficients::makeHighPass (48000.0, 20.0f, 1.0f / std::sqrt (2.0f));
    const auto lowPass = doza::ArrayCoefficients::makeLowPass (48000.0, 6000.0f, 1.0f / std::sqrt (2.0f));
    // A filter at rest answers a unit impulse with b0 / a0 on its first sample, which is entry 0
    // over entry 3. The first nonzero output is therefore a plain product of gains.
    const auto mid = (double) highPass[0] / highPass[3];
    const auto lowPassGain = (double) lowPass[0] / lowPass[3];
    // Only the left tap falls between samples and needs the share 0.6. The right one, 0.5 ms, is
    // exactly 24 samples, so its gain 0.28 counts in full.
    EXPECT_NEAR (output.left[14], softClip ((float) (lowPassGain * mid * 0.6 * 0.3 * 0.05 * 0.85)), 1e-6);
    EXPECT_NEAR (output.right[24], softClip ((float) (lowPassGain * mid * 0.28 * 0.05 * 0.85)), 1e-6);

    // Until the network speaks, the output is the early reflections alone.
    const auto early = earlyReflections (input, engine);
    // Stays -1 if the network is never heard, which also fails the check below: the network has to
    // be late, but it has to arrive within the 20000 samples.
    int firstDifference = -1;
    for (int n = 0; n < 20000 && firstDifference < 0; ++n)
    {
        const auto expectedLeft = softClip (early.left[(size_t) n] * 0.85f);
        const auto expectedRight = softClip (early.right[(size_t) n] * 0.85f);
        if (std::abs (output.left[(size_t) n] - expectedLeft) > 1e-9f || std::abs (output.right[(size_t) n] - expectedRight) > 1e-9f)
            firstDifference = n;
    }
    EXPECT_GT (firstDifference, 1440);
}

TEST (ReverbEngineProcess, AfterResetSilenceGivesExactZeros)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    processInBlocks (engine, noise (8000, 0.8f));
    engine.reset();

    // An impulse of height 0 is silence. The 6000 samples run well past the 1440 before the
    // network can first be heard, so a remainder in its lines would show as well as one in the
    // filters.
    const auto output = processInBlocks (engine, impulse (6000, 0.0f), 333);
    for (size_t n = 0; n < output.left.size(); ++n)
    {
        ASSERT_EQ (output.left[n], 0.0f) << n;
        ASSERT_EQ (output.right[n], 0.0f) << n;
    }
}

TEST (ReverbEngineProcess, WalkStepsEvery129SamplesAcrossBlocksResetAndPrepare)
{
    // The marks are negative so that they cannot be mistaken for block lengths.
    constexpr int resetMark = -1, prepareMark = -2;
    struct Case
    {
        std::vector<int> blocks;
        // Both follow from the total sample count: 512 + 7 = 519 = 4 x 129 + 3 gives 4 steps and a
        // counter of 3. Reset and prepare add nothing and take nothing away, even when prepare
        // changes the rate.
        int steps, counter;
    };
    const Case cases[] = {
        { { 128 }, 0, 128 },
        { { 129 }, 1, 0 },
        { { 128, 1 }, 1, 0 },
        { std::vector<int> (129, 1), 1, 0 },
        { { 64, resetMark, 64, prepareMark, 1 }, 1, 0 },
        { { 100, 100, 58 }, 2, 0 },
        { { 512, 7 }, 4, 3 },
    };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (48000.0));
        for (const auto block : c.blocks)
        {
            if (block == resetMark)
                engine.reset();
            else if (block == prepareMark)
                engine.prepare (stereoSpec (44100.0));
            else
                processInBlocks (engine, noise (block, 0.1f), block);
        }
        const ReverbEngineProbe inspect (engine);
        EXPECT_EQ (inspect.walkRandomState(), walkStateAfter (c.steps)) << c.blocks.size() << " blocks";
        EXPECT_EQ (inspect.walkCounter(), c.counter);
        EXPECT_EQ (inspect.wander (0) == 0.0f, c.steps == 0);
        // One step moves a line's wander by at most 0.003, so four steps allow 0.012; the 1e-6
        // covers rounding.
        for (int k = 0; k < ReverbEngine::numLines; ++k)
            EXPECT_LE (std::abs (inspect.wander (k)), 0.003f * (float) c.steps + 1e-6f);
    }
}

TEST (ReverbEngineProcess, OutputStaysWithinPlusMinusOneForLoudInput)
{
    // The last levels are so large that their squares overflow a float, and 3.0e38 is close to the
    // largest float there is.
    for (const auto level : { 1.0f, 1.0e3f, 1.0e6f, 1.0e20f, 3.0e38f })
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (48000.0));
        engine.setDecaySeconds (30.0f);
        const auto output = processInBlocks (engine, noise (30000, level));
        for (size_t n = 0; n < output.left.size(); ++n)
        {
            // Written as a range test because a NaN fails both comparisons and so fails the test
            // too.
            ASSERT_TRUE (output.left[n] >= -1.0f && output.left[n] <= 1.0f) << level << " at " << n << ": " << output.left[n];
            ASSERT_TRUE (output.right[n] >= -1.0f && output.right[n] <= 1.0f) << level << " at " << n << ": " << output.right[n];
        }
    }
}

TEST (ReverbEngineProcess, NonFiniteInputNeverReachesTheFeedbackLines)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (48000.0));
        auto input = noise (12000, 0.5f);
        // The two channels go bad on different samples, so each is met while the other still
        // carries a finite value.
        input.left[3000] = bad;
        input.right[3001] = -bad;
        processInBlocks (engine, input);

        const ReverbEngineProbe inspect (engine);
        // A non-finite value in the lines would keep circulating, so looking at the whole storage
        // 9000 samples later finds one that the clipped output might hide.
        for (const auto value : inspect.feedbackContents())
            ASSERT_TRUE (std::isfinite (value));
    }
}

TEST (ReverbEngineProcess, BuffersWithoutTwoChannelsOrSamplesChangeNothing)
{
    // Both engines get the same history. Only one then sees the odd buffers, so any state they
    // move shows up as a difference in the next render.
    ReverbEngine engine, untouched;
    for (auto* e : { &engine, &untouched })
    {
        e->prepare (stereoSpec (48000.0));
        processInBlocks (*e, noise (1000, 0.5f));
    }

    juce::AudioBuffer<float> mono (1, 300);
    juce::Random random (5);
    for (int n = 0; n < 300; ++n)
        mono.setSample (0, n, random.nextFloat());
    juce::AudioBuffer<float> copy (mono);
    engine.process (mono);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (mono.getSample (0, n), copy.getSample (0, n));

    juce::AudioBuffer<float> none (0, 300);
    engine.process (none);
    juce::AudioBuffer<float> empty (2, 0);
    engine.process (empty);

    const auto input = noise (2000, 0.5f, 9);
    const auto output = processInBlocks (engine, input);
    const auto expected = processInBlocks (untouched, input);
    // Exact equality is meant: the skipped buffers may not advance a filter, a delay line or the
    // walk.
    EXPECT_EQ (output.left, expected.left);
    EXPECT_EQ (output.right, expected.right);
}

TEST (ReverbEngineProcess, ChannelsBeyondTheFirstTwoAreLeftAlone)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    juce::AudioBuffer<float> buffer (3, 256);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    // The marker has to survive while the impulse in channel 0 gives the engine something to
    // process.
    buffer.setSample (2, 10, 0.25f);
    engine.process (buffer);
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ (buffer.getSample (2, n), n == 10 ? 0.25f : 0.0f);
}

TEST (ReverbEngineProcess, WidthZeroLeavesOnlyTheEarlyReflectionsDifferent)
{
    const auto input = noise (16000, 0.05f, 11);
    // Undoes the clip and the output gain, then takes off the modelled early reflections, which
    // differ between the sides at any width. What is left on each side is the network, and the
    // largest gap between the two is returned. The input is quiet to keep the clip well away from
    // its flat ends.
    auto networkDifference = [&] (float w)
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (48000.0));
        engine.setWidth (w);
        const auto output = processInBlocks (engine, input, 480);
        const auto early = earlyReflections (input, engine);
        double largest = 0.0;
        for (size_t n = 0; n < output.left.size(); ++n)
        {
            const auto left = unclip (output.left[n]) / 0.85 - early.left[n];
            const auto right = unclip (output.right[n]) / 0.85 - early.right[n];
            largest = std::max (largest, std::abs (left - right));
        }
        return largest;
    };

    // The two bounds lie a factor of 100 apart: the first leaves room for rounding in the model
    // and the inversion, the second proves that the network does differ between the sides at full
    // width.
    EXPECT_LT (networkDifference (0.0f), 1e-5);
    EXPECT_GT (networkDifference (1.0f), 1e-3);
}

TEST (ReverbEngineProcess, NetworkRunsGiveTheSampleBySampleOutputBitForBit)
{
    // Loud enough to clip and to reach the feedback sum's limit, long enough for several walk steps.
    struct Case
    {
        double rate;
        int longestRun;
        int blockSize;
    };
    // Runs of 7 and 33 do not divide their blocks (512 = 73 x 7 + 1, 300 = 9 x 33 + 3), so short
    // last runs occur, and blocks of 1 cut every run to one sample.
    constexpr Case cases[] = { { 22050.0, 64, 512 }, { 44100.0, 64, 100 }, { 48000.0, 7, 512 },
                               { 48000.0, 64, 1 }, { 96000.0, 64, 2048 }, { 192000.0, 33, 300 } };
    for (const auto& c : cases)
    {
        auto input = noise ((int) (c.rate * 0.25), 0.5f, 3);
        // Only the left input, from a third to half of the way, is raised. The comparison thus
        // covers the quiet start, the limited stretch and the recovery after it.
        for (size_t n = input.left.size() / 3; n < input.left.size() / 2; ++n)
            input.left[n] *= 400.0f;

        const auto render = [&] (int longestRun)
        {
            ReverbEngine engine;
            engine.prepare (stereoSpec (c.rate, 2048));
            engine.setDamping (0.3f);
            engine.setDecaySeconds (30.0f);
            // Set after prepare, so that nothing prepare does can replace the limit.
            ReverbEngineProbe::limitNetworkRuns (engine, longestRun);
            return processInBlocks (engine, input, c.blockSize);
        };

        const auto runs = render (c.longestRun);
        // Runs of one sample are the reference. Each render builds its own engine, so both start
        // from the same state.
        const auto bySample = render (1);
        for (size_t n = 0; n < runs.left.size(); ++n)
        {
            ASSERT_EQ (bitsOf (runs.left[n]), bitsOf (bySample.left[n]))
                << "rate " << c.rate << ", sample " << n;
            ASSERT_EQ (bitsOf (runs.right[n]), bitsOf (bySample.right[n]))
                << "rate " << c.rate << ", sample " << n;
        }
    }
}
