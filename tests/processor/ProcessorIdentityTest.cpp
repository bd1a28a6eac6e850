#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorIdentity, AnswersTheHostWithItsFixedValues)
{
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "DOZA ZIRO");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_TRUE (processor.hasEditor());
}
