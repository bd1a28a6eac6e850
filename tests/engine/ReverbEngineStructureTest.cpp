/*
 * Checks the structure of the reverb engine and its building blocks by comparing exact numbers
 * instead of judging sound. The engine tests prepare a ReverbEngine and read its line lengths,
 * matrix and random walk through ReverbEngineProbe, or compare the output of two engines. The
 * building-block tests run two implementations side by side on the same seeded random input,
 * sample by sample or span by span, and demand equal floats. Both sides keep state between steps,
 * so each must get the same calls in the same order, and a mismatch can stem from an earlier step
 * than the one reported.
 */
#include "ReverbEngineProbe.h"
#include "ReverbEngineTestSupport.h"

#include "engine/DiffuserBlock.h"
#include "engine/EarlyReflectionTaps.h"
#include "engine/FilteredDelayLines.h"
#include "engine/LinearDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Collects the feedback delays in line order, and also checks each line's capacity, so each caller
// gets that check too. It uses EXPECT because googletest's ASSERT macros need a function returning
// void.
std::vector<int> feedbackLengths (const ReverbEngine& engine)
{
    const ReverbEngineProbe inspect (engine);
    std::vector<int> lengths;
    for (int k = 0; k < ReverbEngine::numLines; ++k)
    {
        // The ring must hold just the base delay, jitter included, with no headroom for the walk
        // above it.
        EXPECT_EQ (inspect.feedbackCapacity (k), (int) inspect.baseDelay (k)) << "line " << k;
        lengths.push_back ((int) inspect.baseDelay (k));
    }
    return lengths;
}

// Collects the lengths of one diffusion block, 0 to 2 in these tests, in line order for comparison
// with a table row.
std::vector<int> diffuserLengths (const ReverbEngine& engine, int block)
{
    const ReverbEngineProbe inspect (engine);
    std::vector<int> lengths;
    for (int j = 0; j < ReverbEngine::numLines; ++j)
        lengths.push_back (inspect.diffuserLength (block, j));
    return lengths;
}
} // namespace

namespace
{
// Drives one of our lines beside JUCE's linear line with the same delays and values: JUCE's
// line is the reference for read-before-write, the limits and the interpolation toward the
// older value. `setDelay` sets ours for step i and returns the delay JUCE should use before
// JUCE's own limit; below one sample JUCE reads its oldest slot, which the engine never asks for.
template <typename SetDelay, typename Read, typename Write>
void expectReadsLikeJuceLine (int capacity, SetDelay&& setDelay, Read&& read, Write&& write)
{
    // The reference gets the same capacity as our line, because its upper limit is part of what is
    // compared.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference (capacity);
    reference.prepare ({ 48000.0, 64, 1 });
    // The one generator supplies both the delays and the sample values, so the fixed seed makes a
    // failing step repeatable as long as the order of draws stays the same.
    juce::Random random (7);
    for (int i = 0; i < 4000; ++i)
    {
        // Just the reference's delay is clipped here. Our line has already been given the raw
        // request by the callback, so agreement at 44 samples with a capacity of 37 proves that it
        // limits itself.
        reference.setDelay (juce::jlimit (0.0f, (float) capacity, setDelay (random, i)));
        // Both lines are read before this step's value is written, so a delay of 1 gives the value
        // from step i - 1. One read and one write per step also keep JUCE's separate read and
        // write positions aligned, which is why the read happens even when the comparison is
        // skipped.
        const auto ours = read();
        const auto expected = reference.popSample (0);
        if (reference.getDelay() >= 1.0f)
        {
            // Equality is exact, so the interpolation must round just as JUCE's does. A failure
            // leaves this helper but not the test that called it.
            ASSERT_EQ (ours, expected) << "sample " << i << " delay " << reference.getDelay();
        }

        const auto value = random.nextFloat() - 0.5f;
        write (value);
        reference.pushSample (0, value);
    }
}
} // namespace

TEST (LinearDelayLine, ReadsLikeJuceDelayLineAtAnyDelay)
{
    constexpr int capacity = 37;
    LinearDelayLine line;
    line.setCapacity (capacity, 16);
    expectReadsLikeJuceLine (
        capacity,
        [&] (juce::Random& random, int i)
        {
            // Whole, fractional, beyond the capacity and negative delays.
            const auto delay = i % 5 == 0 ? (float) (1 + random.nextInt (capacity)) : random.nextFloat() * (capacity + 10.0f) - 3.0f;
            // The unclipped delay goes to our line. The whole delays run from 1 to 37, the others
            // from -3 to just under 44, so both ends of the range are crossed.
            line.setDelay (delay);
            return delay;
        },
        [&] { return line.read(); },
        [&] (float value) { line.write (value); });
}

TEST (FilteredDelayLines, ReadLikeJuceDelayLinesAtAnyWalkedDelay)
{
    // With pass-through shelves the lines are bare delay lines.
    constexpr int line = 5, capacity = 37;
    constexpr float depth = 45.0f; // more than the length, so that the lower limit 0 is reached
    FilteredDelayLines lines;
    int lengths[FilteredDelayLines::numLines];
    // The line under test is much longer than the rest, which get 3 + k samples, so reading with
    // another line's length would show up.
    for (int k = 0; k < FilteredDelayLines::numLines; ++k)
        lengths[k] = k == line ? capacity : 3 + k;
    lines.prepare ({ 48000.0, 64, 2 }, lengths);
    lines.setShelves ({ 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });

    expectReadsLikeJuceLine (
        capacity,
        [&] (juce::Random& random, int i)
        {
            // Whole-sample, fractional, full-length and clipped delays.
            lines.wander[line] = i % 5 == 0 ? (float) random.nextInt (capacity) / depth - 0.5f : random.nextFloat() * 2.0f - 1.0f;
            // The delay is the length plus depth times wander: -0.8 gives 37 - 36 = 1 sample,
            // while 0.2 gives 46, which the helper cuts to 37 for the reference.
            return juce::jlimit (capacity - depth, capacity + depth, capacity + depth * lines.wander[line]);
        },
        [&]
        {
            float y[FilteredDelayLines::numLines];
            lines.read (depth, y);
            return y[line];
        },
        [&] (float value)
        {
            // The other lines are fed silence, so a sample that leaked from one of them into the
            // tested line would break the comparison.
            float g[FilteredDelayLines::numLines] = {};
            g[line] = value;
            lines.write (g);
        });
}

TEST (ReverbEngineStructure, LinesFollowTheTablesScaledToTheRateWithTheirJitter)
{
    struct Case
    {
        double sampleRate;
        std::vector<int> feedback, block0, block1, block2;
    };
    // The shorter tables follow from the 48 kHz ones by scaling with 44100 / 48000 and dropping
    // the fraction: 720 becomes 661.5, hence 661. Block 0 then goes up to even, so 108 becomes 99
    // and then 100. Feedback lengths cannot be converted this way, since the jitter differs with
    // the rate: 1005 would scale to 923, but 936 is expected.
    const Case cases[] = {
        // At 48 kHz the jitters are -4, -1, 9, 3, -9, -6, 3, -7, -2, 2, -9, 5, -7, 1, -2, 9.
        { 48000.0,
          { 1005, 1131, 1279, 1428, 1590, 1788, 2015, 2250, 2530, 2843, 3178, 3580, 4004, 4501, 5047, 5673 },
          { 96, 120, 144, 168, 192, 216, 240, 264, 288, 312, 336, 360, 384, 108, 156, 204 },
          { 480, 720, 960, 1200, 1440, 1680, 1920, 2160, 2400, 640, 1120, 1600, 800, 1360, 1840, 2080 },
          { 960, 1440, 1920, 2400, 2880, 3360, 3840, 4320, 4800, 1280, 2240, 3200, 1600, 2720, 3680, 4160 } },
        { 44100.0,
          { 936, 1044, 1158, 1318, 1464, 1643, 1849, 2072, 2321, 2610, 2926, 3286, 3683, 4125, 4628, 5209 },
          // Block 0's odd lengths (99, 143, 187) are rounded up to even ones.
          { 88, 110, 132, 154, 176, 198, 220, 242, 264, 286, 308, 330, 352, 100, 144, 188 },
          { 441, 661, 882, 1102, 1323, 1543, 1764, 1984, 2205, 588, 1029, 1470, 735, 1249, 1690, 1911 },
          { 882, 1323, 1764, 2205, 2646, 3087, 3528, 3969, 4410, 1176, 2058, 2940, 1470, 2499, 3381, 3822 } },
    };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (c.sampleRate));
        EXPECT_EQ (feedbackLengths (engine), c.feedback) << c.sampleRate;
        EXPECT_EQ (diffuserLengths (engine, 0), c.block0) << c.sampleRate;
        EXPECT_EQ (diffuserLengths (engine, 1), c.block1) << c.sampleRate;
        EXPECT_EQ (diffuserLengths (engine, 2), c.block2) << c.sampleRate;
    }
}

TEST (ReverbEngineStructure, PreparingTwiceGivesTheSameLengthsAndTheWalkCarriesOn)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    const auto first = feedbackLengths (engine);
    // Processing moves the walk away from its starting state, so that a second prepare which
    // restarted it would be noticed.
    processInBlocks (engine, noise (1000, 0.5f));
    const ReverbEngineProbe inspect (engine);
    const auto state = inspect.walkRandomState();
    const auto counter = inspect.walkCounter();
    const auto wander = inspect.wander (3);

    engine.prepare (stereoSpec (48000.0));

    // The lengths must come out the same although the walk has advanced, so the jitter must not
    // depend on the walk's current state.
    EXPECT_EQ (feedbackLengths (engine), first);
    EXPECT_EQ (inspect.walkRandomState(), state);
    EXPECT_EQ (inspect.walkCounter(), counter);
    EXPECT_EQ (inspect.wander (3), wander);
    // Guards the check above: if the wander were still zero, a prepare that cleared it would pass
    // as well.
    EXPECT_NE (wander, 0.0f);
}

TEST (ReverbEngineStructure, UnusableSpecChangesNothing)
{
    // One entry each for a zero rate, a negative rate, an empty block and no channels. The last
    // two carry 96 kHz, so a rate taken over before the other fields are checked would be seen.
    const juce::dsp::ProcessSpec unusable[] = { { 0.0, 512, 2 }, { -44100.0, 512, 2 }, { 96000.0, 0, 2 }, { 96000.0, 512, 0 } };
    const auto input = noise (4000, 0.5f);

    ReverbEngine reference;
    reference.prepare (stereoSpec (48000.0));
    const auto expected = processInBlocks (reference, input);

    for (const auto& spec : unusable)
    {
        // A fresh engine per spec starts from the same state as the reference, which the exact
        // comparison of outputs relies on.
        ReverbEngine engine;
        engine.prepare (stereoSpec (48000.0));
        engine.prepare (spec);
        EXPECT_EQ (ReverbEngineProbe (engine).sampleRate(), 48000.0);
        const auto output = processInBlocks (engine, input);
        EXPECT_EQ (output.left, expected.left) << "rate " << spec.sampleRate << " block " << spec.maximumBlockSize
                                               << " channels " << spec.numChannels;
        EXPECT_EQ (output.right, expected.right);
    }
}

TEST (ReverbEngineStructure, FeedbackMatrixIsTheOrthogonalHouseholderReflection)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    const ReverbEngineProbe inspect (engine);

    // These five samples cover each kind of entry: the first diagonal one, the first row and
    // column, the other diagonal ones and the rest. Row 0 has unit length: 0.8893² + 15 × 0.1181²
    // is about 1.
    EXPECT_NEAR (inspect.matrix (0, 0), -0.8893f, 1e-4f);
    EXPECT_NEAR (inspect.matrix (0, 5), 0.1181f, 1e-4f);
    EXPECT_NEAR (inspect.matrix (7, 0), 0.1181f, 1e-4f);
    EXPECT_NEAR (inspect.matrix (9, 9), 0.9926f, 1e-4f);
    EXPECT_NEAR (inspect.matrix (4, 11), -0.0074f, 1e-4f);

    for (int i = 0; i < ReverbEngine::numLines; ++i)
        for (int j = 0; j < ReverbEngine::numLines; ++j)
        {
            EXPECT_EQ (inspect.matrix (i, j), inspect.matrix (j, i));
            double dot = 0.0;
            for (int k = 0; k < ReverbEngine::numLines; ++k)
                dot += (double) inspect.matrix (i, k) * inspect.matrix (j, k);
            // Rows of unit length at right angles to each other mean that the matrix preserves
            // energy, so feeding the lines back through it neither adds nor removes any.
            EXPECT_NEAR (dot, i == j ? 1.0 : 0.0, 1e-6) << i << ", " << j;
        }
}

TEST (DiffuserBlock, TwoPassesApartGiveWhatOneRingSetServingBothGives)
{
    // Even lengths keep the passes apart; an odd one, or one below 2, makes them share the rings.
    struct Case
    {
        int shortest;
        bool apart;
    };
    constexpr Case cases[] = { { 44, true }, { 2, true }, { 45, false }, { 0, false } };
    for (const auto& c : cases)
    {
        int lengths[DiffuserBlock::numLines];
        for (int j = 0; j < DiffuserBlock::numLines; ++j)
            lengths[j] = j == 5 ? c.shortest : c.shortest + 2 * (j + 1) + (j == 9 ? 40 : 0);

        DiffuserBlock shared, twoPasses;
        shared.setLengths (lengths);
        twoPasses.setPassesPerSample (2);
        twoPasses.setLengths (lengths);
        // A span limit of zero is how the block reports that its passes share the rings, and
        // diffusePassSpan is then not used below.
        ASSERT_EQ (twoPasses.getPassSpanLimit() > 0, c.apart) << "shortest " << c.shortest;

        // Per sample: pass 0, then pass 1 fed with what pass 0 gave; the last samples in spans
        // of each pass where the passes are apart.
        juce::Random random (5);
        DiffuserBlock::Span spanInput {}, spanOutputs[2] {}, spanExpected[2] {};
        int spanLength = 0;
        for (int n = 0; n < 600; ++n)
        {
            float x[DiffuserBlock::numLines];
            for (auto& value : x)
                value = random.nextFloat() - 0.5f;

            float expected[2][DiffuserBlock::numLines];
            // Each result is copied out before the next call, because pass 0's output is needed
            // both as pass 1's input and for the later comparisons.
            std::copy_n (shared.diffuse (x), DiffuserBlock::numLines, expected[0]);
            std::copy_n (shared.diffuse (expected[0]), DiffuserBlock::numLines, expected[1]);

            if (c.apart && n >= 500)
            {
                // Samples 500 on go through diffusePassSpan in spans as long as the pass allows.
                const auto limit = twoPasses.getPassSpanLimit();
                for (int j = 0; j < DiffuserBlock::numLines; ++j)
                    spanInput[j][spanLength] = x[j];
                for (int p = 0; p < 2; ++p)
                    for (int j = 0; j < DiffuserBlock::numLines; ++j)
                        spanExpected[p][j][spanLength] = expected[p][j];
                ++spanLength;
                // The last sample flushes a span that has not reached the limit, otherwise its
                // samples would go unchecked.
                if (spanLength == limit || n == 599)
                {
                    const float* inputs[DiffuserBlock::numLines];
                    for (int j = 0; j < DiffuserBlock::numLines; ++j)
                        inputs[j] = spanInput[j];
                    // Pass 0 runs over the whole span before pass 1 starts, unlike the alternating
                    // calls of the first 500 samples. The rings carry over from those calls, so
                    // the switch between the two ways is tested too.
                    twoPasses.diffusePassSpan (0, inputs, spanLength, spanOutputs[0]);
                    for (int j = 0; j < DiffuserBlock::numLines; ++j)
                        inputs[j] = spanOutputs[0][j];
                    twoPasses.diffusePassSpan (1, inputs, spanLength, spanOutputs[1]);
                    // Here n is the last sample of the span, so index i belongs to sample n -
                    // spanLength + 1 + i.
                    for (int p = 0; p < 2; ++p)
                        for (int j = 0; j < DiffuserBlock::numLines; ++j)
                            for (int i = 0; i < spanLength; ++i)
                                ASSERT_EQ (spanOutputs[p][j][i], spanExpected[p][j][i])
                                    << "shortest " << c.shortest << ", pass " << p << ", line " << j << ", sample " << n;
                    spanLength = 0;
                }
                continue;
            }

            const auto& first = twoPasses.diffuse (x);
            for (int j = 0; j < DiffuserBlock::numLines; ++j)
                ASSERT_EQ (first[j], expected[0][j]) << "shortest " << c.shortest << ", sample " << n;
            // The second call within a sample is pass 1, so the two calls must stay paired. Its
            // input is the copy in expected[0], just shown equal to what pass 0 returned.
            const auto& second = twoPasses.diffuse (expected[0]);
            for (int j = 0; j < DiffuserBlock::numLines; ++j)
                ASSERT_EQ (second[j], expected[1][j]) << "shortest " << c.shortest << ", sample " << n;
        }
    }
}

TEST (EarlyReflectionTaps, SpansSummedInTilesGiveWhatPiecesGive)
{
    // 1022 leaves the ring no room for a span beyond the capacity, so the pieces serve there too;
    // the first tap of 1.5 samples keeps the pieces shorter than the spans.
    for (const auto capacity : { 330, 719, 1022, 2880 })
    {
        EarlyReflectionTaps tiled, pieces;
        juce::Random random (capacity);
        for (auto* taps : { &tiled, &pieces })
            taps->setCapacity (capacity);
        for (int t = 0; t < EarlyReflectionTaps::numTaps; ++t)
        {
            // Tap 3 on the right sits at the full capacity, the longest delay the ring has to
            // serve. The values are drawn once, outside the inner loop, so both objects get
            // identical taps.
            const auto leftDelay = t == 0 ? 1.5f : random.nextFloat() * (float) capacity;
            const auto rightDelay = t == 3 ? (float) capacity : random.nextFloat() * (float) capacity;
            const auto leftGain = random.nextFloat(), rightGain = random.nextFloat();
            for (auto* taps : { &tiled, &pieces })
                taps->setTap (t, leftDelay, rightDelay, leftGain, rightGain);
        }

        for (int span = 0; span < 300; ++span)
        {
            // Random lengths from 1 to maxSpan make the spans start at varying ring positions.
            const auto count = 1 + random.nextInt (EarlyReflectionTaps::maxSpan);
            float input[EarlyReflectionTaps::maxSpan];
            for (int i = 0; i < count; ++i)
                input[i] = random.nextFloat() - 0.5f;

            float left[2][EarlyReflectionTaps::maxSpan], right[2][EarlyReflectionTaps::maxSpan];
            tiled.processSpan (input, count, left[0], right[0]);
            pieces.processSpanInPieces (input, count, left[1], right[1]);
            for (int i = 0; i < count; ++i)
            {
                // Exact equality means that both ways must add the taps with the same rounding, so
                // a change to the order of summation in one of them can fail here.
                ASSERT_EQ (left[0][i], left[1][i]) << "capacity " << capacity << ", span " << span << ", sample " << i;
                ASSERT_EQ (right[0][i], right[1][i]) << "capacity " << capacity << ", span " << span << ", sample " << i;
            }
        }
    }
}
