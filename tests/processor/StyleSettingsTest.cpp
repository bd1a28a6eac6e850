/*
 * Checks when the processor writes a style's depth, hue and expanse into its parameters, and when
 * a change of style resets the audio stages. The first preparation of a new instance writes the
 * three values and tells the host; after a restored state or an earlier preparation the parameters
 * stay as they are and the style only sets the engine. The tests set parameters, call prepare and
 * process, then read the result in three ways: through a recording listener, the raw parameter
 * values and a probe into the processor. The last tests follow a switch of style through processed
 * audio.
 */
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

namespace
{
// Records what the host learns of parameter changes.
struct HostRecorder : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        // JUCE passes the normalised position from 0 to 1 here, not the value in the parameter's
        // own units.
        float value;
    };
    std::vector<Change> changes;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

struct StylePreset
{
    int style;
    float depth;
    float hue;
    float expanse;
};

// Row n belongs to style n, and a new processor starts in style 0, so presets[0] also serves the
// tests that never choose a style. Depth and hue differ in every row, but expanse is 0.35 for both
// 0 and 2 and cannot tell those two apart.
constexpr StylePreset presets[] = {
    { 0, 0.4f, 0.45f, 0.35f },
    { 1, 0.25f, 0.52f, 0.4f },
    { 2, 0.0f, 0.4f, 0.35f },
};

class Styles : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so JUCE stays initialised for as long as
    // the processors in the body live.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (Styles, PreparingWritesTheStylesDepthHueAndExpanseTellingTheHost)
{
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.style);
        REDADEROAudioProcessor processor;
        setParameter (processor, ParameterIds::style, static_cast<float> (preset.style));

        HostRecorder host;
        processor.addListener (&host);
        prepare (processor);
        processor.removeListener (&host);

        // An assertion rather than an expectation, because the lines below index the vector and a
        // shorter one would be read past its end.
        ASSERT_EQ (host.changes.size(), 3u);
        EXPECT_EQ (host.changes[0].index, 1);
        EXPECT_FLOAT_EQ (host.changes[0].value, preset.depth);
        EXPECT_EQ (host.changes[1].index, 2);
        EXPECT_FLOAT_EQ (host.changes[1].value, preset.hue);
        EXPECT_EQ (host.changes[2].index, 3);
        EXPECT_FLOAT_EQ (host.changes[2].value, preset.expanse);

        // The host heard positions and these are raw values; both are compared with the same
        // numbers, which holds only where a parameter's range maps a position to itself, so 0.4
        // stays 0.4.
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), preset.depth);
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), preset.hue);
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), preset.expanse);

        // The style is taken over by the preparation, so the first block sees no change of style.
        ProcessorProbe probe (processor);
        EXPECT_EQ (probe.currentStyle(), preset.style);
        auto block = stage_test::noise (2, blockSize, 0.5f, 7);
        process (processor, block);
        EXPECT_EQ (probe.currentStyle(), preset.style);
    }
}

juce::MemoryBlock savedState (int style)
{
    REDADEROAudioProcessor source;
    setParameter (source, ParameterIds::style, static_cast<float> (style));
    setParameter (source, ParameterIds::depth, 0.8f);
    setParameter (source, ParameterIds::hue, 0.9f);
    setParameter (source, ParameterIds::expanse, 0.8f);
    setParameter (source, ParameterIds::mix, 0.3f);
    setParameter (source, ParameterIds::infernoDrive, 2.5f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

// A reopened project: the host restores the state and prepares, in either order, and may prepare
// again later. The user's values survive every preparation.
TEST_F (Styles, ARestoredStateKeepsEveryValueThroughLaterPreparations)
{
    enum class Order { restoreThenPrepare, prepareRestorePrepare };
    for (const auto& preset : presets)
        for (const auto order : { Order::restoreThenPrepare, Order::prepareRestorePrepare })
        {
            SCOPED_TRACE (testing::Message() << preset.style << (order == Order::restoreThenPrepare ? " restore, prepare"
                                                                                                   : " prepare, restore, prepare"));
            const auto state = savedState (preset.style);
            REDADEROAudioProcessor processor;
            // Here the style's values have already been written once and the restored state must
            // replace them. In the other order the preparation after the restore is the instance's
            // first, the one that would write the style's values if no state had been restored.
            if (order == Order::prepareRestorePrepare)
                prepare (processor);
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

            HostRecorder host;
            processor.addListener (&host);
            prepare (processor);
            processor.prepareToPlay (96000.0, 256);
            processor.removeListener (&host);

            EXPECT_TRUE (host.changes.empty());
            EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::style), static_cast<float> (preset.style));
            EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), 0.8f);
            EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), 0.9f);
            EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), 0.8f);
            EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::mix), 0.3f);
            EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::infernoDrive), 2.5f);
            EXPECT_FLOAT_EQ (ProcessorProbe (processor).engineWidth(), styleSettingsTable[(size_t) preset.style].width);
        }
}

// A malformed block restores nothing, so the instance is still new and takes its style's values.
TEST_F (Styles, AMalformedStateLeavesTheFirstPreparationToTheStyle)
{
    REDADEROAudioProcessor processor;
    const char garbage[] = "not a state";
    processor.setStateInformation (garbage, static_cast<int> (sizeof (garbage)));
    prepare (processor);

    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), presets[0].depth);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), presets[0].hue);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), presets[0].expanse);
}

// Hosts prepare again for a new rate or block size, or whenever they reactivate a plug-in.
TEST_F (Styles, APreparationAfterTheFirstKeepsWhatTheHostSetInBetween)
{
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.style);
        REDADEROAudioProcessor processor;
        setParameter (processor, ParameterIds::style, static_cast<float> (preset.style));
        prepare (processor);
        setParameter (processor, ParameterIds::depth, 0.7f);
        setParameter (processor, ParameterIds::hue, 0.1f);
        setParameter (processor, ParameterIds::expanse, 0.6f);

        HostRecorder host;
        processor.addListener (&host);
        processor.prepareToPlay (44100.0, 1024);
        processor.removeListener (&host);

        EXPECT_TRUE (host.changes.empty());
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), 0.7f);
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), 0.1f);
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), 0.6f);
    }
}

TEST_F (Styles, AStyleChangedBetweenPreparationsChangesOnlyTheEngineSettings)
{
    REDADEROAudioProcessor processor;
    prepare (processor); // Canyon
    setParameter (processor, ParameterIds::style, static_cast<float> (Style::cathedral));

    HostRecorder host;
    processor.addListener (&host);
    prepare (processor);
    processor.removeListener (&host);

    // Canyon's 0.4, 0.45 and 0.35 must stay although Cathedral's row has 0.25, 0.52 and 0.4; only
    // the engine takes the new style, and no block has to be processed for that.
    EXPECT_TRUE (host.changes.empty());
    ProcessorProbe probe (processor);
    EXPECT_EQ (probe.currentStyle(), Style::cathedral);
    EXPECT_FLOAT_EQ (probe.engineWidth(), styleSettingsTable[Style::cathedral].width);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), presets[0].depth);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), presets[0].hue);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), presets[0].expanse);
}

TEST_F (Styles, AnIndexThatNamesNoStyleChangesNothing)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    setParameter (processor, ParameterIds::depth, 0.9f);

    HostRecorder host;
    processor.addListener (&host);
    // 3 and -1 lie just outside the valid indices 0 to 2, one past each end; the depth of 0.9 is
    // in no preset, so a write from any row would be noticed.
    processor.setReverbStyle (3);
    processor.setReverbStyle (-1);
    processor.removeListener (&host);

    EXPECT_TRUE (host.changes.empty());
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), 0.9f);
}

// A change of style and whether it must reset the stages; choosing the style already in use must
// not.
struct Switch
{
    int from;
    int to;
    bool cutsTheTail;
};

// Silence in 32-sample blocks after the change: the old style's output first fades out over
// 5 ms (240 samples at 48 kHz), and only then are the engine and the Cathedral stage reset and
// the new settings applied. After a reset they hold nothing; without one the engine still
// rings with the noise fed before.
TEST_F (Styles, AStyleSwitchResetsTheEngineAndTheCathedralStageOnceTheOldStyleHasFadedOut)
{
    const Switch cases[] = {
        { 1, 0, true }, { 1, 2, true }, { 0, 1, true }, { 0, 2, true }, { 2, 0, true }, { 2, 1, true },
        { 0, 0, false }, { 1, 1, false }, { 2, 2, false },
    };

    for (const auto& c : cases)
        for (const auto silentBlocks : { 7, 8 }) // 224 samples, within the fade; 256, past it
        {
            SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << ", " << silentBlocks << " blocks");
            REDADEROAudioProcessor processor;
            setParameter (processor, ParameterIds::style, static_cast<float> (c.from));
            prepare (processor);
            feedNoise (processor, 20);

            setParameter (processor, ParameterIds::style, static_cast<float> (c.to));
            for (int block = 0; block < silentBlocks; ++block)
            {
                // Blocks are processed in place, so each one needs fresh silence; a reused buffer
                // would feed the output back in.
                auto silence = makeSilence (2, 32);
                process (processor, silence);
            }

            const auto switched = c.cutsTheTail && silentBlocks == 8;
            ProcessorProbe probe (processor);
            // The conditional binds last, so c.to is picked when the switch is done or there was
            // none to make. For 1 -> 0 that gives 1 after 7 blocks and 0 after 8; for 1 -> 1 the
            // style is 1 either way, and the engine must still ring after 8.
            EXPECT_EQ (probe.currentStyle(), switched || ! c.cutsTheTail ? c.to : c.from);
            EXPECT_EQ (probe.nextStyle(), c.to);
            EXPECT_EQ (probe.engineRingsOn(), ! switched);
            // Only style 1 has the Cathedral layer, so from the others there is no tail in that
            // stage to look for.
            if (c.from == 1)
            {
                EXPECT_EQ (probe.cathedralStageRingsOn(), ! switched);
            }
        }
}

TEST_F (Styles, OnlyTheFirstBlockOfANewStyleResets)
{
    REDADEROAudioProcessor processor;
    prepare (processor);
    feedNoise (processor, 5);

    setParameter (processor, ParameterIds::style, 1.0f);
    feedNoise (processor, 5, 100);
    // The last block is silent because noise would refill the stages and hide a second reset; if
    // this block reset them again, both checks below would fail.
    auto silence = makeSilence (2, blockSize);
    process (processor, silence);

    ProcessorProbe probe (processor);
    EXPECT_TRUE (probe.engineRingsOn());
    EXPECT_TRUE (probe.cathedralStageRingsOn());
}

TEST_F (Styles, AnIndexThatNamesNoStyleStillCutsTheTail)
{
    // The choice parameter cannot hold 3; its raw value can, as a broken host might leave it.
    REDADEROAudioProcessor processor;
    prepare (processor);
    feedNoise (processor, 5);
    processor.parameterState.getRawParameterValue (ParameterIds::style)->store (3.0f);
    auto silence = makeSilence (2, blockSize);
    process (processor, silence);

    ProcessorProbe probe (processor);
    // The index is taken over as it stands, not pulled back into 0 to 2, and still counts as a
    // change that empties the engine.
    EXPECT_EQ (probe.currentStyle(), 3);
    EXPECT_TRUE (allFinite (silence));
    EXPECT_FALSE (probe.engineRingsOn());
}
} // namespace
