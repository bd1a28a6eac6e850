#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace
{
class ProcessorIdentity : public ::testing::Test
{
protected:
    // Declared before the processor so that JUCE is up when the processor is built and still up
    // when it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;
};

TEST_F (ProcessorIdentity, AnswersTheHostWithItsFixedValues)
{
    EXPECT_EQ (processor.getName(), "DOZA ZIRO");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (ProcessorIdentity, TheTailIsTheDecayTimeOfExpanse)
{
    // The three points lie on 5 + 25 * expanse seconds: 0.24 gives 5 + 6 = 11.
    const struct
    {
        float expanse;
        double seconds;
    } cases[] = { { 0.0f, 5.0 }, { 0.24f, 11.0 }, { 1.0f, 30.0 } };

    for (const auto& c : cases)
    {
        setParameter (processor, ParameterIds::expanse, c.expanse);
        EXPECT_NEAR (processor.getTailLengthSeconds(), c.seconds, 1.0e-5) << c.expanse;
    }
}

TEST_F (ProcessorIdentity, ConstructionWritesNoParameterAndEveryEditorIsNew)
{
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), 0.4f);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), 0.24f);
    EXPECT_FALSE (processor.signalPresent.load());

    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.get(), second.get());
}

// Released resources hold no sound: a host that processes again before it prepares hears no tail
// of the old audio. In Canyon and Cathedral silence then comes out exactly silent (the engine and
// every stage after it are clear); in Inferno the saturation stage keeps its envelope, so only the
// engine and the Cathedral stage are looked at.
TEST (ProcessorLifecycle, ReleasingResourcesClearsTheEngineAndEveryStage)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto style : { 0, 1, 2 })
    {
        SCOPED_TRACE (style);
        REDADEROAudioProcessor processor;
        setParameter (processor, ParameterIds::style, static_cast<float> (style));
        prepare (processor);
        feedNoise (processor, 20);

        processor.releaseResources();

        ProcessorProbe probe (processor);
        if (style != 2)
        {
            auto silence = makeSilence (2, blockSize);
            process (processor, silence);
            EXPECT_EQ (silence.getMagnitude (0, blockSize), 0.0f);
        }
        EXPECT_FALSE (probe.cathedralStageRingsOn());
        EXPECT_FALSE (probe.engineRingsOn());
    }
}
} // namespace
