/*
 * Checks the Cathedral stage from two sides: whole blocks go through prepare, reset and process,
 * while a probe struct reaches the stage's grain buffer, write position, voices and echo to test
 * those parts singly. Expected values come from worked numbers, from JUCE's own filters and delay
 * lines, or from a second stage fed the same samples. Comparisons are exact where both sides
 * should round alike, and use a tolerance elsewhere. The last two tests leave the stage and hold
 * the joined and stacked forms of doza::BiquadLanes to plain sections that run one sample at a
 * time.
 */
#include "engine/CathedralStage.h"

#include "StageSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// The tests' way into the stage: its grain store, voices and echo, and the voice read itself.
struct CathedralStageProbe
{
    // Handed out by reference, so that tests can overwrite the very slots the voices read.
    static juce::AudioBuffer<float>& grainBuffer (CathedralStage& stage) { return stage.grainBuffer; }
    static int writePosition (const CathedralStage& stage) { return stage.writePosition; }
    // Moves the writer without writing a sample. The voice window depends on the distance from
    // this position, so a test sets it to choose the weight a read gets.
    static void setWritePosition (CathedralStage& stage, int position) { stage.writePosition = position; }
    // The pointer leads into the stage's own storage and shows the block processed last, so read
    // it before the next process call.
    static const float* voiceBlock (const CathedralStage& stage, size_t voice) { return stage.voiceBlocks[voice].get(); }
    static std::array<float, 4> echoDelaySamples (const CathedralStage& stage) { return stage.echoDelaySamples; }
    // The tap index is ignored: one echo line serves all four taps, so each tap reports the same
    // capacity.
    static int echoCapacity (const CathedralStage& stage, size_t) { return stage.echoLine.getCapacity(); }
    static float echo (CathedralStage& stage, float feed) { return stage.echo (feed); }
    // Returns how many feeds were taken, which can be fewer than count. Entries of echoes from
    // that number on hold no result.
    static int echoRun (CathedralStage& stage, const float* feeds, int count, float* echoes)
    {
        return stage.echoRun (feeds, count, echoes);
    }

    // Reads one sample of a voice from channel 0. The caller's position is moved on by rate and
    // wrapped at the buffer's end, so consecutive calls continue the same voice.
    static float addShiftedVoice (CathedralStage& stage, float& position, float rate)
    {
        // The voice is added to what the output holds, so it has to start at zero for the return
        // value to be the voice alone.
        auto output = 0.0f;
        stage.addShiftedVoice (0, position, rate, &output, 1);
        return output;
    }
};

namespace
{
using Probe = CathedralStageProbe;
using stage_test::noise;
using stage_test::sameSamples;
using stage_test::specAt;

// Has to equal the stage's own buffer length, because slots and write positions are worked out
// modulo this number. The long block test asserts it.
constexpr int grainBufferLength = 4096;

// Runs the input through the stage in blocks, as the processor does, and returns the layer.
juce::AudioBuffer<float> runInBlocks (CathedralStage& stage, const juce::AudioBuffer<float>& input,
                                      int blockSize, float amount)
{
    // A copy, because process works in place: the input stays intact for later comparison.
    juce::AudioBuffer<float> output (input);

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block is shorter when the length is no multiple of the block size: 1000 samples
        // in blocks of 512 give 512 and 488.
        const auto length = std::min (blockSize, output.getNumSamples() - start);
        // Refers to the samples of output from start on and copies nothing, so what process writes
        // lands directly in the result.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        stage.process (block, amount);
    }

    return output;
}

// GoogleTest builds a new fixture for each test, so each one starts from a stage freshly prepared
// at 48 kHz. Tests that need another rate or several stages make their own.
class CathedralStageTest : public ::testing::Test
{
protected:
    void SetUp() override { stage.prepare (specAt (48000.0)); }

    CathedralStage stage;
};

//==============================================================================
TEST_F (CathedralStageTest, SilentInputAfterResetOrPrepareGivesExactSilence)
{
    // Long enough for every voice to wrap onto written slots.
    constexpr int length = 10 * 512;
    juce::AudioBuffer<float> silent (2, length);
    // AudioBuffer does not zero its samples on construction, so without this the input would be
    // undefined.
    silent.clear();

    // A failed ASSERT_EQ leaves this lambda and not the test, so the later checks still run.
    const auto expectSilent = [] (const juce::AudioBuffer<float>& output)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i), 0.0f) << "channel " << channel << " sample " << i;
    };

    expectSilent (runInBlocks (stage, silent, 512, 1.0f));

    // The output is dropped. The noise is there to fill the grains, filters and echo, so that any
    // state that outlives the reset is heard in the silent run after it.
    runInBlocks (stage, noise (2, length), 512, 1.0f);
    stage.reset();
    expectSilent (runInBlocks (stage, silent, 512, 1.0f));

    runInBlocks (stage, noise (2, length), 512, 1.0f);
    // Preparing again, here at another rate, has to clear the old signal just as reset does.
    stage.prepare (specAt (44100.0));
    expectSilent (runInBlocks (stage, silent, 512, 1.0f));
}

TEST_F (CathedralStageTest, AmountScalesTheLayerAndIsClampedAbove)
{
    // Every path is linear in the amount or positively homogeneous, and halving is exact in
    // floating point, so the scaled layers match the full one sample for sample.
    constexpr float unchanged = -1.0f;
    // The marker -1 cannot be mistaken for a scale, as the real scales are positive. Amounts of
    // 0.0009 and below, negative ones included, have to leave the input as it is, not silence it;
    // 3 has to give what 1 gives.
    const struct
    {
        float amount;
        float scaleOfFullLayer;
    } cases[] = {
        { 1.0f, 1.0f }, { 3.0f, 1.0f }, { 0.5f, 0.5f }, { 0.25f, 0.25f },
        { 0.0009f, unchanged }, { 0.0f, unchanged }, { -2.0f, unchanged },
    };

    const auto input = noise (2, 10 * 512);
    // The full layer comes from a stage of its own, and each case below gets a new one too. All of
    // them start from the same empty state, which the exact comparison needs.
    CathedralStage reference;
    reference.prepare (specAt (48000.0));
    const auto full = runInBlocks (reference, input, 512, 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        CathedralStage scaled;
        scaled.prepare (specAt (48000.0));
        const auto output = runInBlocks (scaled, input, 512, c.amount);
        // For amount 0.25 each sample must be 0.25 times the full layer; for -2 it must be the
        // input sample times 1.
        const auto& expected = c.scaleOfFullLayer == unchanged ? input : full;
        const auto scale = c.scaleOfFullLayer == unchanged ? 1.0f : c.scaleOfFullLayer;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i), scale * expected.getSample (channel, i))
                    << "channel " << channel << " sample " << i;
    }
}

TEST (CathedralStageEcho, TapDelaysFollowTheSampleRate)
{
    // The taps lie at 3, 7, 11 and 19 ms and the line holds 25 ms. At 44.1 kHz the first tap is
    // 0.003 * 44100 = 132.3 samples, kept as a fraction, while the capacity of 1102.5 is cut to
    // 1102.
    const struct
    {
        double sampleRate;
        std::array<float, 4> delays;
        int capacity;
    } cases[] = {
        { 48000.0, { 144.0f, 336.0f, 528.0f, 912.0f }, 1200 },
        { 44100.0, { 132.3f, 308.7f, 485.1f, 837.9f }, 1102 },
        { 96000.0, { 288.0f, 672.0f, 1056.0f, 1824.0f }, 2400 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        CathedralStage stage;
        stage.prepare (specAt (c.sampleRate));
        const auto delays = Probe::echoDelaySamples (stage);

        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ (delays[k], c.delays[k]) << "tap " << k;
            EXPECT_EQ (Probe::echoCapacity (stage, k), c.capacity) << "tap " << k;
        }
    }
}

TEST_F (CathedralStageTest, EchoOfAnImpulseArrivesAtTheFourTapsAt48k)
{
    // Each level is the tap's gain times the common 0.25, so the first echo is 0.5 * 0.25 = 0.125,
    // at index 144 when the impulse is at index 0.
    const struct
    {
        int delay;
        float level;
    } taps[] = { { 144, 0.5f * 0.25f }, { 336, 0.35f * 0.25f }, { 528, 0.25f * 0.25f }, { 912, 0.15f * 0.25f } };

    // 1000 samples reach past the longest tap at 912, so that the 87 samples after it are checked
    // for stray echoes too.
    std::vector<float> response (1000, 0.0f);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = Probe::echo (stage, i == 0 ? 1.0f : 0.0f);

    // Zero everywhere but at the taps: at 48 kHz the delays are whole numbers, so no echo may
    // spread to a neighbouring sample.
    std::vector<float> expected (response.size(), 0.0f);
    for (const auto& tap : taps)
        expected[static_cast<size_t> (tap.delay)] = tap.level;

    for (size_t i = 0; i < response.size(); ++i)
        ASSERT_FLOAT_EQ (response[i], expected[i]) << "sample " << i;
}

TEST (CathedralStageEcho, MatchesJuceLinearDelayLinesAtFractionalDelays)
{
    constexpr double sampleRate = 44100.0;
    const auto spec = specAt (sampleRate);
    CathedralStage stage;
    stage.prepare (spec);

    const std::array<float, 4> delayMs { 3.0f, 7.0f, 11.0f, 19.0f };
    const std::array<float, 4> gains { 0.5f, 0.35f, 0.25f, 0.15f };
    std::array<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>, 4> lines;

    for (auto& line : lines)
    {
        // 25 ms, cut down to 1102 samples, leaves room for the longest delay of 837.9.
        line.setMaximumDelayInSamples (static_cast<int> (sampleRate * 0.025));
        line.prepare (spec);
    }

    // The fixed seed gives the same feeds in each run, so a failure can be repeated.
    juce::Random random (3);

    // Several times round the lines, so that their wrap-around is covered.
    for (int i = 0; i < 5000; ++i)
    {
        const auto feed = random.nextFloat() - 0.5f;
        // The taps are added from the first to the last. Float addition rounds differently in
        // another order, and the comparison below is exact.
        auto expected = 0.0f;

        for (size_t k = 0; k < 4; ++k)
        {
            // The quotient is a float, the product a double, and the result is narrowed to float
            // again. This rounding matters, because the fraction sets the interpolation weights:
            // 132.3 mixes the samples 132 and 133 back at about 0.7 and 0.3.
            expected += gains[k] * lines[k].popSample (0, static_cast<float> (delayMs[k] / 1000.0f * sampleRate));
            lines[k].pushSample (0, feed);
        }

        ASSERT_EQ (Probe::echo (stage, feed), expected * 0.25f) << "sample " << i;
    }
}

TEST (CathedralStageEcho, RunsGiveWhatSampleBySampleGives)
{
    // At 8 kHz the shortest tap, 24 samples, is shorter than a run could be.
    for (const auto rate : { 8000.0, 44100.0, 192000.0 })
    {
        // Both stages get the same feeds, one in runs and one singly, so any difference comes from
        // the run form.
        CathedralStage runs, bySample;
        runs.prepare (specAt (rate));
        bySample.prepare (specAt (rate));

        juce::Random random (9);
        for (int start = 0; start < 12000;)
        {
            float feeds[64], echoes[64];
            // nextInt (64) gives 0 to 63, so a run offers 1 to 64 feeds and fits the arrays.
            const auto count = 1 + random.nextInt (64);
            for (int i = 0; i < count; ++i)
                feeds[i] = random.nextFloat() - 0.5f;

            // A run may stop early, as a long one would need echoes of feeds that it has not
            // stored yet. At least one feed has to be taken, or the loop around this would never
            // end.
            const auto taken = Probe::echoRun (runs, feeds, count, echoes);
            ASSERT_GE (taken, 1);
            ASSERT_LE (taken, count);
            // The second stage gets just the feeds that were taken, which keeps the two in step.
            // Feeds left over are dropped and new ones drawn.
            for (int i = 0; i < taken; ++i)
                ASSERT_EQ (echoes[i], Probe::echo (bySample, feeds[i])) << "rate " << rate << ", sample " << start + i;
            start += taken;
        }
    }
}

//==============================================================================
TEST (CathedralStageBlocks, LongBlockRunsInOnePassAndLeavesItsLast4096SamplesInTheGrainBuffer)
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 5000;
    CathedralStage stage;
    stage.prepare (specAt (sampleRate));

    const auto input = noise (2, length);
    // process overwrites its block, and the untouched input is needed below to rebuild the
    // filtered signal.
    auto block = input;
    stage.process (block, 1.0f);

    // 5000 % 4096 = 904, the slot that the next sample goes to.
    ASSERT_EQ (Probe::writePosition (stage), length % grainBufferLength);

    const auto& grains = Probe::grainBuffer (stage);
    ASSERT_EQ (grains.getNumSamples(), grainBufferLength);

    for (int channel = 0; channel < 2; ++channel)
    {
        // The stage's input filters, rebuilt from JUCE's own filter class.
        using Filter = juce::dsp::IIR::Filter<float>;
        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        // Built inside the channel loop, so that no filter state passes from the left channel to
        // the right. The high-pass runs first, as the exact comparison depends on the order of
        // rounding.
        Filter highPass (Coefficients::makeHighPass (sampleRate, 100.0f));
        Filter lowPass (Coefficients::makeLowPass (sampleRate, 12000.0f));

        // All 5000 samples are filtered, even the first 904 that are overwritten later, because a
        // recursive filter's output depends on everything before it.
        std::vector<float> filtered (length);
        for (int i = 0; i < length; ++i)
            filtered[static_cast<size_t> (i)] = lowPass.processSample (highPass.processSample (input.getSample (channel, i)));

        // Slot 903 holds sample 4999, the newest, and slot 904 still holds sample 904, the oldest
        // one left.
        for (int slot = 0; slot < grainBufferLength; ++slot)
        {
            // Samples 4096..4999 overwrote slots 0..903.
            const auto sample = slot < length - grainBufferLength ? slot + grainBufferLength : slot;
            ASSERT_EQ (grains.getSample (channel, slot), filtered[static_cast<size_t> (sample)])
                << "channel " << channel << " slot " << slot;
        }

        // The layer itself is only checked for being finite here; its values are covered by other
        // tests.
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
    }

    // The enlarged blocks serve the ordinary block sizes that follow.
    auto next = noise (2, 512, 0.5f, 11);
    stage.process (next, 1.0f);
    // The writer goes on from 904: 5512 % 4096 = 1416.
    EXPECT_EQ (Probe::writePosition (stage), (length + 512) % grainBufferLength);
}

TEST (CathedralStageBlocks, BuffersWithoutTwoChannelsOrSamplesOrPreparationPassUnchanged)
{
    CathedralStage unprepared;
    // Calling reset before any prepare has to be harmless, and process then has to leave the block
    // alone.
    unprepared.reset();
    const auto stereo = noise (2, 256);
    auto untouched = stereo;
    unprepared.process (untouched, 1.0f);
    EXPECT_TRUE (stage_test::sameBlock (untouched, stereo));

    CathedralStage stage;
    stage.prepare (specAt (48000.0));

    const auto mono = noise (1, 256);
    auto monoBlock = mono;
    stage.process (monoBlock, 1.0f);
    EXPECT_TRUE (sameSamples (monoBlock, mono, 0));

    juce::AudioBuffer<float> empty (2, 0);
    stage.process (empty, 1.0f);
    // Still at 0, so neither the mono block nor the empty one moved the writer.
    EXPECT_EQ (Probe::writePosition (stage), 0);

    // Only channels 0 and 1 carry the layer.
    const auto threeChannels = noise (3, 256);
    auto block = threeChannels;
    stage.process (block, 1.0f);
    EXPECT_FALSE (sameSamples (block, threeChannels, 0));
    EXPECT_FALSE (sameSamples (block, threeChannels, 1));
    EXPECT_TRUE (sameSamples (block, threeChannels, 2));
}

//==============================================================================
class CathedralVoiceTest : public CathedralStageTest
{
protected:
    // Takes a plain function pointer, so a lambda passed here cannot capture anything. Only
    // channel 0 is filled, the one that the probe's voice reads use.
    void fillGrains (float (*valueAt) (int))
    {
        auto& grains = Probe::grainBuffer (stage);
        for (int slot = 0; slot < grainBufferLength; ++slot)
            grains.setSample (0, slot, valueAt (slot));
    }

    // Reads the stored value back, so expected results carry the same rounding as the slots
    // themselves.
    float grain (int slot) { return Probe::grainBuffer (stage).getSample (0, slot); }
};

TEST_F (CathedralVoiceTest, ReadsInterpolateBetweenNeighboursAndAnIntegerPositionUsesOneSample)
{
    // A ramp that repeats every 1000 slots, so neighbours differ and a wrong slot or weight shows
    // in the result.
    fillGrains ([] (int slot) { return 0.001f * static_cast<float> (slot % 1000) - 0.4f; });
    // A neighbour that would show in the result if it were weighed at all.
    Probe::grainBuffer (stage).setSample (0, 101, 1.0e30f);
    // Both positions below lie in the window's flat part.
    Probe::setWritePosition (stage, 3500);

    // With the writer at 3500 the four positions lie 595 to 796.25 slots ahead of it, where the
    // window is 1. In the last case the right neighbour of slot 4095 is slot 0: half of -0.305 and
    // half of -0.4 give -0.3525.
    const struct
    {
        float position;
        float expected;
    } cases[] = {
        { 100.0f, grain (100) },
        { 200.25f, 0.75f * grain (200) + 0.25f * grain (201) },
        { 4095.0f, grain (4095) },
        { 4095.5f, 0.5f * grain (4095) + 0.5f * grain (0) },
    };

    for (const auto& c : cases)
    {
        // A copy, as the read moves the position on and the case is const.
        auto position = c.position;
        EXPECT_FLOAT_EQ (Probe::addShiftedVoice (stage, position, 0.5f), c.expected) << "position " << c.position;
    }

    auto position = 100.0f;
    // The comparison in the loop allows a few units in the last place; at an integer position the
    // sample has to come back exactly.
    EXPECT_EQ (Probe::addShiftedVoice (stage, position, 0.5f), grain (100));
}

TEST_F (CathedralVoiceTest, PositionReaching4096WrapsToZeroBeforeTheNextSample)
{
    // Slot 0 alone holds a small value, so reading or mixing in any other slot gives a huge
    // number.
    fillGrains ([] (int slot) { return slot == 0 ? 0.75f : 1.0e30f; });
    Probe::setWritePosition (stage, 3500);

    // Quarters and halves are exact in float, so both sums reach exactly 4096 with no rounding.
    const struct
    {
        float start;
        float rate;
    } cases[] = { { 4095.75f, 0.25f }, { 4095.5f, 0.5f } };

    for (const auto& c : cases)
    {
        auto position = c.start;
        // The result is dropped, since this read still mixes in slot 4095. What counts is the
        // position it leaves.
        Probe::addShiftedVoice (stage, position, c.rate);
        // The wrap belongs to the read that reaches the end, so the caller never sees 4096.
        ASSERT_EQ (position, 0.0f) << "start " << c.start;
        // Slot 0 is 596 slots ahead of the writer, where the window is 1, so the sample returns
        // unscaled.
        EXPECT_EQ (Probe::addShiftedVoice (stage, position, c.rate), 0.75f) << "start " << c.start;
        EXPECT_EQ (position, c.rate);
    }
}

TEST_F (CathedralVoiceTest, WindowFollowsTheDistanceAheadOfTheBlockStartFoldedIntoGrains)
{
    // With ones in all slots a read returns the window's weight itself.
    fillGrains ([] (int) { return 1.0f; });
    constexpr int blockStart = 1000;
    Probe::setWritePosition (stage, blockStart);

    // The distance is taken modulo 1536; the weight rises up to 512, stays at 1 up to 1024 and
    // falls to 0 at 1536. So 1792 folds to 256 and gives 0.5, and 4095 folds to 1023 and gives 1.
    const struct
    {
        int distance;
        float window;
    } cases[] = {
        { 0, 0.0f }, { 256, 0.5f }, { 512, 1.0f }, { 1024, 1.0f }, { 1280, 0.5f },
        { 1536, 0.0f }, { 1792, 0.5f },
        // 4096 is no multiple of 1536: the last grain rises and never falls.
        { 3072, 0.0f }, { 3584, 1.0f }, { 4095, 1.0f },
    };

    for (const auto& c : cases)
    {
        // The position wraps like a slot: distance 3584 from 1000 gives 4584 % 4096 = 488.
        auto position = static_cast<float> ((blockStart + c.distance) % grainBufferLength);
        EXPECT_NEAR (Probe::addShiftedVoice (stage, position, 0.5f), c.window, 1.0e-6f) << "distance " << c.distance;
    }
}

TEST_F (CathedralVoiceTest, VoicesStaySilentUntilTheyReadWrittenSlots)
{
    // Voices 0, 1 and 3 start in unwritten slots and reach slot 0 by interpolation one read
    // before their positions wrap; voice 2 waits for the writer (with blocks of 512 samples).
    constexpr std::array<int, 4> firstSound { 2047, 818, 3584, 1942 };
    constexpr int blockSize = 512;
    // 4608 samples, enough to go past the latest expected start at 3584.
    const auto input = noise (2, 9 * blockSize);
    // -1 means not heard yet. A voice that never sounds keeps it and fails the comparison at the
    // end.
    std::array<int, 4> firstNonZero { -1, -1, -1, -1 };

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, start, blockSize);

        stage.process (block, 1.0f);

        // The voices are looked at after each block, because the next one replaces their samples.
        // The test for a negative entry stops the search at a voice's first sound.
        for (size_t voice = 0; voice < 4; ++voice)
            for (int i = 0; i < blockSize && firstNonZero[voice] < 0; ++i)
                if (Probe::voiceBlock (stage, voice)[i] != 0.0f)
                    firstNonZero[voice] = start + i;
    }

    // 3584 is 7 * 512, so voice 2 starts exactly with the eighth block, which is why its number
    // depends on the block size.
    EXPECT_EQ (firstNonZero, firstSound);
}

//==============================================================================
TEST_F (CathedralStageTest, IdenticalChannelsGiveIdenticalOutputsUntilTheVoicesDiffer)
{
    // Before voice 1 sounds both sides see the same signal through the same filters.
    constexpr int silentVoicesLength = 818;
    // One channel of noise, copied to both sides below so that they match bit for bit.
    auto input = noise (1, 2048);
    juce::AudioBuffer<float> block (2, input.getNumSamples());
    block.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    block.copyFrom (1, 0, input, 0, 0, input.getNumSamples());

    const auto output = runInBlocks (stage, block, 512, 1.0f);

    for (int i = 0; i < silentVoicesLength; ++i)
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << "sample " << i;

    auto differing = 0;
    for (int i = silentVoicesLength; i < output.getNumSamples(); ++i)
        differing += output.getSample (0, i) != output.getSample (1, i) ? 1 : 0;

    // 1230 samples are compared, from 818 to 2047. Some may agree by chance, so not all of them
    // have to differ.
    EXPECT_GT (differing, 1000);
}

TEST_F (CathedralStageTest, LayerLeavesWithItsSidesExchanged)
{
    // Left input alone, before any voice sounds: channel 0 gets 0.05 of it, channel 1 0.95.
    auto block = noise (2, 800);
    // With the right side silent, everything in the output comes from the left input.
    block.clear (1, 0, block.getNumSamples());

    const auto output = runInBlocks (stage, block, 400, 1.0f);
    const auto leftLevel = output.getRMSLevel (0, 0, output.getNumSamples());
    const auto rightLevel = output.getRMSLevel (1, 0, output.getNumSamples());

    EXPECT_GT (leftLevel, 0.0f);
    // 0.95 / 0.05 = 19, so a ratio from 17 to 21 passes. Without the exchange it would be about
    // 1/19.
    EXPECT_NEAR (rightLevel / leftLevel, 0.95f / 0.05f, 2.0f);
}
} // namespace

TEST (BiquadLanes, TwoInSeriesGiveThePlainChainBitForBitAcrossCalls)
{
    // Two different sections, runs of any length one after another (states carried over), and
    // left and right lanes that differ.
    doza::BiquadLanes first, second, plainFirst, plainSecond;
    // Both sections get the same coefficients but keep states of their own, so the plain one can
    // serve as reference.
    for (auto* section : { &first, &plainFirst })
        section->setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (48000.0, 250.0f));
    for (auto* section : { &second, &plainSecond })
        section->setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeAllPass (48000.0, 434.78f, 0.7f));

    juce::Random random (4);
    // Runs of one sample, odd lengths and long runs follow one another without a reset, so each
    // starts from the states the last one left.
    for (const auto count : { 1, 2, 3, 64, 1, 511, 7 })
    {
        std::vector<float> left ((size_t) count), right ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            left[(size_t) i] = random.nextFloat() - 0.5f;
            right[(size_t) i] = random.nextFloat() * 4.0f;
        }

        std::vector<float> outLeft ((size_t) count), outRight ((size_t) count);
        // The input is fetched by index and the output handed back with its index, so the samples
        // can be checked against their own places even if the two sections do not work on the same
        // sample at once.
        doza::filterInSeries (
            first, second, count, [&] (int i) { return doza::pairOfLanes (left[(size_t) i], right[(size_t) i]); },
            [&] (int i, doza::Lanes y)
            {
                outLeft[(size_t) i] = y.get (0);
                outRight[(size_t) i] = y.get (1);
            });

        for (int i = 0; i < count; ++i)
        {
            // The plain form finishes both sections for one sample before it takes the next.
            const auto y = plainSecond.processSample (plainFirst.processSample (doza::pairOfLanes (left[(size_t) i], right[(size_t) i])));
            ASSERT_EQ (outLeft[(size_t) i], y.get (0)) << "run of " << count << ", sample " << i;
            ASSERT_EQ (outRight[(size_t) i], y.get (1)) << "run of " << count << ", sample " << i;
        }
        // The states are compared after each run, because a wrong one could leave this run's
        // output intact and spoil the next.
        for (size_t lane = 0; lane < 4; ++lane)
        {
            ASSERT_EQ (first.s1.get (lane), plainFirst.s1.get (lane));
            ASSERT_EQ (first.s2.get (lane), plainFirst.s2.get (lane));
            ASSERT_EQ (second.s1.get (lane), plainSecond.s1.get (lane));
            ASSERT_EQ (second.s2.get (lane), plainSecond.s2.get (lane));
        }
    }
}

TEST (BiquadLanes, TwoPairsStackedGiveEachPairBitForBitAndTheirStatesBack)
{
    // Two pairs with coefficients of their own and lanes that differ, over several runs with the
    // states carried over through the pairs in between.
    doza::BiquadLanes low, high, plainLow, plainHigh;
    for (auto* section : { &low, &plainLow })
        section->setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (48000.0, 3000.0f));
    for (auto* section : { &high, &plainHigh })
        section->setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (48000.0, 120.0f, 0.6f));

    juce::Random random (5);
    // Each lane gets its own random value from -1 up to 1, so lanes that are swapped or mixed show
    // up.
    const auto randomLanes = [&]
    {
        doza::Lanes lanes (0.0f);
        for (size_t lane = 0; lane < 4; ++lane)
            lanes.set (lane, random.nextFloat() * 2.0f - 1.0f);
        return lanes;
    };
    for (const auto count : { 1, 5, 64 })
    {
        // A new stack takes over the states that low and high hold at this moment.
        auto stack = doza::stackSections (low, high);
        for (int i = 0; i < count; ++i)
        {
            const auto x = randomLanes();
            const auto y = stack.processSample (x);
            // Lanes 0 and 1 belong to the low pair, lanes 2 and 3 to the high one; each plain
            // section sees its pair in lanes 0 and 1.
            const auto yLow = plainLow.processSample (doza::pairOfLanes (x.get (0), x.get (1)));
            const auto yHigh = plainHigh.processSample (doza::pairOfLanes (x.get (2), x.get (3)));
            for (size_t lane = 0; lane < 2; ++lane)
            {
                ASSERT_EQ (y.get (lane), yLow.get (lane)) << "run of " << count << ", sample " << i;
                ASSERT_EQ (y.get (lane + 2), yHigh.get (lane)) << "run of " << count << ", sample " << i;
            }
        }
        // Has to come before the next stack is made, or that one would start from the states of
        // the run before.
        doza::unstackStates (stack, low, high);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            ASSERT_EQ (low.s1.get (lane), plainLow.s1.get (lane));
            ASSERT_EQ (low.s2.get (lane), plainLow.s2.get (lane));
            ASSERT_EQ (high.s1.get (lane), plainHigh.s1.get (lane));
            ASSERT_EQ (high.s2.get (lane), plainHigh.s2.get (lane));
        }
    }
}
