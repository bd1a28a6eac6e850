/*
 * Drives whole processors block by block and checks what comes out, together with the state that a
 * ProcessorProbe or the signalPresent flag exposes. Most tests set parameters, prepare, feed noise
 * to reach a running state and then process a block in place, so a copy of the input has to be
 * taken first. Several compare two processors fed in step, one of them serving as the reference,
 * and demand sample-exact equality.
 */
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace testing_support;

namespace
{
constexpr int styles[] = { 0, 1, 2 };

class BlockProcessing : public ::testing::Test
{
protected:
    // A member, so JUCE is up before a test body creates its processors and goes down only after
    // they are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;

    // A prepared processor in a style whose mix glide has finished at the given mix.
    static void settle (REDADEROAudioProcessor& processor, int style, float mix)
    {
        setParameter (processor, ParameterIds::style, static_cast<float> (style));
        setParameter (processor, ParameterIds::mix, mix);
        prepare (processor);
        feedNoise (processor, 6); // 3072 samples, past the 2400 of the mix glide
    }

    // The buffer needs at least one sample: an empty one gives 0 / 0, a NaN that compares false
    // with every threshold.
    static float rmsOfLeft (const juce::AudioBuffer<float>& buffer)
    {
        auto sum = 0.0f;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += buffer.getSample (0, i) * buffer.getSample (0, i);
        return std::sqrt (sum / static_cast<float> (buffer.getNumSamples()));
    }
};

TEST_F (BlockProcessing, AnEmptyBlockOrOneWithoutInputsComesBackUntouched)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    feedNoise (processor, 4);
    // The flag has to be up first; otherwise the check after the empty block could not tell "left
    // alone" from "cleared".
    ASSERT_TRUE (processor.signalPresent.load());

    juce::AudioBuffer<float> empty (2, 0);
    process (processor, empty);
    EXPECT_TRUE (processor.signalPresent.load());

    REDADEROAudioProcessor withoutInput;
    prepare (withoutInput, 0, 2);
    // Noise rather than silence, so that clearing or processing the block would show.
    auto block = stage_test::noise (2, blockSize, 0.5f, 3);
    const auto original = block;
    process (withoutInput, block);
    EXPECT_EQ (samplesOf (block, 0), samplesOf (original, 0));
    EXPECT_EQ (samplesOf (block, 1), samplesOf (original, 1));
    // The block is full of noise, yet the flag stays down: with no inputs the block's content is
    // not measured.
    EXPECT_FALSE (withoutInput.signalPresent.load());
}

TEST_F (BlockProcessing, AMonoInputFeedsBothSidesAndSpareOutputsAreCleared)
{
    REDADEROAudioProcessor stereo, mono, wide;
    prepare (stereo, 2, 2);
    prepare (mono, 1, 2);
    prepare (wide, 2, 4);

    // Four blocks in a row, so that state carried over from earlier blocks is compared too.
    for (unsigned seed = 0; seed < 4; ++seed)
    {
        auto left = stage_test::noise (1, blockSize, 0.5f, seed);

        juce::AudioBuffer<float> stereoBlock (2, blockSize);
        stereoBlock.copyFrom (0, 0, left, 0, 0, blockSize);
        stereoBlock.copyFrom (1, 0, left, 0, 0, blockSize);

        auto monoBlock = stage_test::noise (2, blockSize, 0.5f, 1000 + seed); // channel 1: whatever the host left there
        monoBlock.copyFrom (0, 0, left, 0, 0, blockSize);

        // Channels 2 and 3 start with noise, so the zeros expected below must have been written by
        // the processor.
        auto wideBlock = stage_test::noise (4, blockSize, 0.5f, 2000 + seed);
        wideBlock.copyFrom (0, 0, left, 0, 0, blockSize);
        wideBlock.copyFrom (1, 0, left, 0, 0, blockSize);

        process (stereo, stereoBlock);
        process (mono, monoBlock);
        process (wide, wideBlock);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (samplesOf (monoBlock, channel), samplesOf (stereoBlock, channel));
            EXPECT_EQ (samplesOf (wideBlock, channel), samplesOf (stereoBlock, channel));
        }
        for (int channel = 2; channel < 4; ++channel)
            EXPECT_EQ (samplesOf (wideBlock, channel), std::vector<float> (blockSize, 0.0f));
    }
}

TEST_F (BlockProcessing, MixZeroGivesTheDryInputExactlyInEveryStyle)
{
    for (const auto style : styles)
    {
        SCOPED_TRACE (style);
        REDADEROAudioProcessor processor;
        settle (processor, style, 0.0f);

        // The wet path is already running after settle's noise, so an exact match means that none
        // of it leaks into the output.
        auto block = stage_test::noise (2, blockSize, 0.5f, 99);
        const auto dry = block;
        process (processor, block);
        EXPECT_EQ (samplesOf (block, 0), samplesOf (dry, 0));
        EXPECT_EQ (samplesOf (block, 1), samplesOf (dry, 1));
    }
}

// The wet path does not depend on the mix, so a processor at mix 1 shows what the gliding one
// mixes in: out = dry + m (wet - dry).
TEST_F (BlockProcessing, AMixChangeGlidesLinearlyOver50Milliseconds)
{
    REDADEROAudioProcessor gliding, wetOnly;
    prepare (gliding);
    prepare (wetOnly);

    // Set after the preparation, so the mix has to glide, here from 1 down to 0.
    setParameter (gliding, ParameterIds::mix, 0.0f);
    // 4800 samples hold the 2400 of the glide and as many after it, all in one block.
    juce::AudioBuffer<float> block (2, 4800), wet (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int channel = 0; channel < 2; ++channel)
            block.setSample (channel, i, 0.5f);
    wet.makeCopyOf (block);
    process (gliding, block);
    process (wetOnly, wet);

    for (int i = 0; i < 4800; i += 1)
    {
        // The first sample has already moved one step: sample 0 expects 1 - 1 / 2400, sample 1199
        // expects 0.5 and sample 2399 expects 0.
        const auto expected = i < 2400 ? 1.0f - static_cast<float> (i + 1) / 2400.0f : 0.0f;
        // Solves the mixing formula for m: with dry 0.5, wet 0.1 and output 0.3 it is -0.2 / -0.4
        // = 0.5. Wet must differ from dry at each sample. The tolerance of 2.0e-4 is below half a
        // glide step (1 / 2400 is about 4.2e-4), so a glide shifted by one sample fails.
        const auto mix = (block.getSample (0, i) - 0.5f) / (wet.getSample (0, i) - 0.5f);
        ASSERT_NEAR (mix, expected, 2.0e-4f) << "sample " << i;
    }
    EXPECT_EQ (block.getSample (1, 4799), 0.5f);
}

TEST_F (BlockProcessing, TheDecayTimeIsHandedOverOnlyWhenItMovesBeyondATolerance)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    ProcessorProbe probe (processor);
    // The raw atomic takes any value; a write through it skips the parameter's snapping to its
    // grid.
    auto& expanse = *processor.parameterState.getRawParameterValue (ParameterIds::expanse);
    // -1 marks that no decay has been handed over since the preparation.
    EXPECT_EQ (probe.lastDecaySeconds(), -1.0f);

    // Raw values off the 0.01 grid stand in for a host that moves less than a step.
    const struct
    {
        float expanse;
        // The expected times follow 5 + 25 * expanse: 0.35 gives 13.75 s. The difference is taken
        // from the last time handed over, not from the last value seen: 0.3505 is only 5 ms past
        // 0.3503 but 12.5 ms past 13.75 s, and so goes through.
        float handedSeconds;
    } steps[] = {
        { 0.35f, 13.75f },   // Canyon's preset, handed over by the first block
        { 0.35f, 13.75f },
        { 0.3503f, 13.75f }, // 7.5 ms: within the tolerance
        { 0.3505f, 13.7625f },
        { 0.36f, 14.0f },    // one step of the parameter
        { 1.0f, 30.0f },
        { 0.0f, 5.0f },
    };

    for (const auto& step : steps)
    {
        expanse.store (step.expanse);
        feedNoise (processor, 1);
        EXPECT_NEAR (probe.lastDecaySeconds(), step.handedSeconds, 1.0e-5f) << step.expanse;
    }

    // A new preparation hands the decay over again: the expanse the host left, 0.
    prepare (processor);
    // The last row also ended at 5 s, so only this check shows that the preparation forgot the old
    // value.
    EXPECT_EQ (probe.lastDecaySeconds(), -1.0f);
    feedNoise (processor, 1);
    EXPECT_NEAR (probe.lastDecaySeconds(), 5.0f, 1.0e-5f);
}

TEST_F (BlockProcessing, TheHueReachesTheToneStageOrTheInfernoStageBeyondATolerance)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    ProcessorProbe probe (processor);
    auto& hue = *processor.parameterState.getRawParameterValue (ParameterIds::hue);
    auto& style = *processor.parameterState.getRawParameterValue (ParameterIds::style);

    const struct
    {
        int style;
        float hue;
        // The two hues are the last ones each stage was given; -1 means none yet. The corner tells
        // whether the tone stage really got the hue, as it is 4500 Hz from 0.5 up and 1700 Hz
        // below: 0.4995 would switch it, but is only 0.0005 away from 0.5 and is held back, while
        // 0.4985 is 0.0015 away and passes.
        float toneHue;
        float infernoHue;
        float highCornerHz;
    } steps[] = {
        { 0, 0.5f, 0.5f, -1.0f, 4500.0f },
        { 0, 0.4995f, 0.5f, -1.0f, 4500.0f }, // within the tolerance: the tone stage keeps its corner
        { 0, 0.4985f, 0.4985f, -1.0f, 1700.0f },
        { 1, 0.49f, 0.49f, -1.0f, 1700.0f },
        { 2, 0.49f, 0.49f, 0.49f, 1700.0f },  // Inferno takes the hue, the tone stage does not
        { 2, 0.8f, 0.49f, 0.8f, 1700.0f },
        { 2, 0.8005f, 0.49f, 0.8f, 1700.0f },
        { 0, 0.8f, 0.8f, 0.8f, 4500.0f },
    };

    // The rows build on each other: a stage that is not addressed keeps the hue of an earlier row.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "style " << step.style << " hue " << step.hue);
        // Both values are stored before the block, so one block sees the new style and hue
        // together.
        style.store (static_cast<float> (step.style));
        hue.store (step.hue);
        feedNoise (processor, 1);
        EXPECT_FLOAT_EQ (probe.lastToneHue(), step.toneHue);
        EXPECT_FLOAT_EQ (probe.lastInfernoHue(), step.infernoHue);
        EXPECT_FLOAT_EQ (probe.toneHighCornerHz(), step.highCornerHz);
    }
}

TEST_F (BlockProcessing, TheDepthStageRunsOnlyAboveADepthOf0_001)
{
    REDADEROAudioProcessor processor;
    setParameter (processor, ParameterIds::style, 2.0f); // Inferno's preset depth is 0
    prepare (processor);
    ProcessorProbe probe (processor);
    // Read before any block, as the value a stage that does not run must keep.
    const auto resting = probe.currentDepth();

    feedNoise (processor, 2);
    EXPECT_EQ (probe.currentDepth(), resting);

    setParameter (processor, ParameterIds::depth, 0.01f);
    feedNoise (processor, 1);
    // Checks that the depth has started to move, not how far one block takes it.
    EXPECT_GT (probe.currentDepth(), resting);
}

TEST_F (BlockProcessing, TheSignalFlagFollowsTheLeftOutputsRmsAbove0_001)
{
    REDADEROAudioProcessor processor;
    // At mix 0 the output is the input, so the levels written below are exactly those the flag is
    // judged by.
    settle (processor, 0, 0.0f);

    // Two equal samples have exactly their own magnitude as their RMS.
    const auto atThreshold = 0.001f;
    // The next float above the threshold, which pins the comparison as strictly greater.
    const auto above = std::nextafter (atThreshold, 1.0f);
    const struct
    {
        float left;
        // The expected flag alternates from row to row, so one that stuck at either value would
        // fail.
        bool present;
    } cases[] = { { above, true }, { atThreshold, false }, { -above, true }, { 0.0f, false }, { 0.5f, true } };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> block (2, 2);
        // The right channel stays silent throughout, so only the left one can raise the flag.
        block.clear();
        block.setSample (0, 0, c.left);
        block.setSample (0, 1, c.left);
        process (processor, block);
        EXPECT_EQ (processor.signalPresent.load(), c.present) << c.left;
    }
}

TEST_F (BlockProcessing, ADecayingTailKeepsTheSignalFlagUpOverSilentInput)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    feedNoise (processor, 10);

    auto tailBlocks = 0;
    for (int block = 0; block < 200; ++block)
    {
        auto silence = makeSilence (2, blockSize);
        process (processor, silence);
        // process works in place, so the buffer named silence now holds the output, and its level
        // is measured independently of the processor.
        EXPECT_EQ (processor.signalPresent.load(), rmsOfLeft (silence) > 0.001f);
        tailBlocks += processor.signalPresent.load() ? 1 : 0;
    }
    // Without this the loop would also pass if there were no tail and the flag stayed down
    // throughout.
    EXPECT_GT (tailBlocks, 10);
}

TEST_F (BlockProcessing, BlocksShorterOrLongerThanPreparedAreProcessedWhole)
{
    REDADEROAudioProcessor processor;
    setParameter (processor, ParameterIds::style, 1.0f);
    prepare (processor);
    ProcessorProbe probe (processor);

    const struct
    {
        int length;
        // The dry buffer only grows here, while the scratch buffer takes the length of each block.
        // The order of rows matters: the last one expects a dry length of 2 * blockSize because
        // the row before it enlarged the buffer.
        int dryLength;
        int scratchLength;
    } blocks[] = { { blockSize, blockSize, blockSize }, { 100, blockSize, 100 }, { 2 * blockSize, 2 * blockSize, 2 * blockSize }, { 7, 2 * blockSize, 7 } };

    for (const auto& b : blocks)
    {
        auto block = stage_test::noise (2, b.length, 0.5f, static_cast<unsigned> (b.length));
        process (processor, block);
        EXPECT_TRUE (allFinite (block)) << b.length;
        EXPECT_EQ (probe.dryBuffer().getNumSamples(), b.dryLength) << b.length;
        EXPECT_EQ (probe.scratchBuffer().getNumSamples(), b.scratchLength) << b.length;
    }
}

TEST_F (BlockProcessing, ASecondPreparationOfTheSameSizeKeepsTheBuffers)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    ProcessorProbe probe (processor);
    // Only the addresses are compared later; the old pointers are never read through, since a
    // reallocation would leave them dangling.
    const auto* dry = probe.dryBuffer().getReadPointer (0);
    const auto* scratch = probe.scratchBuffer().getReadPointer (0);
    feedNoise (processor, 2);

    prepare (processor);
    EXPECT_EQ (probe.dryBuffer().getReadPointer (0), dry);
    EXPECT_EQ (probe.scratchBuffer().getReadPointer (0), scratch);
    EXPECT_EQ (probe.dryBuffer().getNumSamples(), blockSize);
}

// One NaN from upstream must not poison the engine's filters: such samples count as silence.
TEST_F (BlockProcessing, NonFiniteInputIsTakenAsSilence)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    for (const auto style : styles)
    {
        SCOPED_TRACE (style);
        REDADEROAudioProcessor poisoned, clean;
        for (auto* p : { &poisoned, &clean })
        {
            setParameter (*p, ParameterIds::style, static_cast<float> (style));
            // Half mix lets both the dry and the wet path reach the output, so a bad sample in
            // either shows.
            setParameter (*p, ParameterIds::mix, 0.5f);
            prepare (*p);
        }

        // The bad samples fall in block 3 only; the 36 blocks after it would reveal anything that
        // stayed behind in recursive state.
        for (int block = 0; block < 40; ++block)
        {
            auto input = stage_test::noise (2, blockSize, 0.5f, static_cast<unsigned> (block));
            auto withZeros = input;
            if (block == 3)
            {
                // Covers the first and last sample of a block (0 and 511), both channels at once
                // with opposite infinities (17), whose sum would be NaN, and a NaN with its sign
                // flipped.
                const struct { int channel, index; float value; } bad[] = {
                    { 0, 0, nan }, { 0, 17, infinity }, { 1, 17, -infinity }, { 1, 300, nan }, { 0, 511, -nan },
                };
                for (const auto& b : bad)
                {
                    input.setSample (b.channel, b.index, b.value);
                    withZeros.setSample (b.channel, b.index, 0.0f);
                }
            }
            process (poisoned, input);
            process (clean, withZeros);

            // Needed besides the equality below, which two equal infinities would pass.
            ASSERT_TRUE (allFinite (input)) << "block " << block;
            ASSERT_EQ (samplesOf (input, 0), samplesOf (withZeros, 0)) << "block " << block;
            ASSERT_EQ (samplesOf (input, 1), samplesOf (withZeros, 1)) << "block " << block;
        }
    }
}

TEST_F (BlockProcessing, LoudNoiseStaysFiniteAndBoundedInEveryStyle)
{
    for (const auto style : styles)
    {
        SCOPED_TRACE (style);
        REDADEROAudioProcessor processor;
        setParameter (processor, ParameterIds::style, static_cast<float> (style));
        prepare (processor);
        // These change after the preparation, so the processor meets them as moves while it runs.
        setParameter (processor, ParameterIds::depth, 1.0f);
        setParameter (processor, ParameterIds::hue, 1.0f);
        setParameter (processor, ParameterIds::expanse, 1.0f);
        setParameter (processor, ParameterIds::infernoDrive, 10.0f);

        auto peak = 0.0f;
        for (int block = 0; block < 400; ++block)
        {
            auto buffer = stage_test::noise (2, blockSize, 100.0f, static_cast<unsigned> (block));
            process (processor, buffer);
            // Must come before the peak: std::max drops a NaN that is not its first element, so
            // the bound alone could miss one.
            ASSERT_TRUE (allFinite (buffer)) << "block " << block;
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
        }
        // The noise is scaled by 100, so staying under 50 requires the output to be held down and
        // not just passed on.
        EXPECT_LT (peak, 50.0f);
    }
}
} // namespace
