/*
 * Runs the plug-in as a host would, through JUCE's plug-in interface, and judges it by its bus
 * layouts and the samples it returns. Each audio test creates an instance, sets the layout,
 * prepares, passes 512-sample blocks through processBlock and releases the resources. Parameters
 * are found by their displayed names and set as normalised positions. The buffers are processed in
 * place, so a test must refill or clear its buffer before the next block.
 */
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace doza::test
{
namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

Layout layoutOf (int inputs, int outputs)
{
    Layout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    return layout;
}

// Compares the displayed name, cut at 64 characters, and returns null when none matches; the
// plug-in keeps ownership of the parameter.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}

// A short burst of noise, the same on every run.
void fillBurst (juce::AudioBuffer<float>& buffer, int channels)
{
    // The values lie from -0.5 up to but not including 0.5, and only the first 64 samples sound;
    // the clear silences the rest and any channel beyond the count.
    juce::Random random (7);
    buffer.clear();

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}
} // namespace

TEST (Vst3Layouts, StartsMonoToStereoAndAcceptsTheTwoConfigurationsAlone)
{
    auto plugin = Vst3Host::createInstance();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 1);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    struct Case { int inputs, outputs; bool accepted; };
    for (const auto& c : { Case { 1, 2, true }, Case { 2, 2, true }, Case { 2, 1, false }, Case { 1, 1, false } })
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out");
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layoutOf (c.inputs, c.outputs)), c.accepted);
    }
}

TEST (Vst3Audio, EveryStyleReverberates)
{
    // Positions of a choice among three styles: the index divided by 2, so 0.5 is style 1 and 1.0
    // is style 2.
    for (const float styleValue : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (styleValue);
        auto plugin = Vst3Host::createInstance (sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->setBusesLayout (layoutOf (2, 2)));

        auto* style = parameterNamed (*plugin, "Style");
        ASSERT_NE (style, nullptr);
        style->setValueNotifyingHost (styleValue);
        plugin->prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        fillBurst (buffer, 2);
        plugin->processBlock (buffer, midi);

        // Half a second after the burst the tail still sounds in both channels.
        for (int block = 0; block < 47; ++block)
        {
            // Without this the last output would be the next input and the tail would feed itself.
            // 47 blocks of 512 are 24064 samples, 0.501 s at 48 kHz, and the checks below see only
            // the last of them.
            buffer.clear();
            plugin->processBlock (buffer, midi);
        }

        EXPECT_TRUE (allFinite (buffer));
        EXPECT_GT (buffer.getRMSLevel (0, 0, blockSize), 1.0e-4f);
        EXPECT_GT (buffer.getRMSLevel (1, 0, blockSize), 1.0e-4f);
        plugin->releaseResources();
    }
}

TEST (Vst3Audio, MonoInputUnderBypassReachesTheFirstOutputAlone)
{
    auto plugin = Vst3Host::createInstance (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setBusesLayout (layoutOf (1, 2)));
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> input (1, blockSize), buffer (2, blockSize);
    juce::MidiBuffer midi;
    fillBurst (input, 1);

    const auto processInput = [&]
    {
        buffer.copyFrom (0, 0, input, 0, 0, blockSize);
        // What lies in the second channel is the host's leftover, not input.
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.25f, blockSize);
        plugin->processBlock (buffer, midi);
    };

    // Each bypass state gets two blocks and only the second is checked, so a transition after the
    // switch can take up the first.
    bypass->setValueNotifyingHost (1.0f);
    for (int block = 0; block < 2; ++block)
        processInput();

    for (int i = 0; i < blockSize; ++i)
    {
        // Equality is exact: bypass may neither scale nor delay the input, and the 0.25 placed in
        // the second channel must be gone.
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_EQ (buffer.getSample (1, i), 0.0f) << i;
    }

    bypass->setValueNotifyingHost (0.0f);
    for (int block = 0; block < 2; ++block)
        processInput();

    // Processed: the right channel is built from the left input, and neither is the dry input.
    EXPECT_GT (buffer.getRMSLevel (1, 0, blockSize), 1.0e-4f);
    float difference = 0.0f;
    for (int i = 0; i < blockSize; ++i)
        difference += std::abs (buffer.getSample (0, i) - input.getSample (0, i));
    EXPECT_GT (difference, 1.0e-3f);

    plugin->releaseResources();
}

// A host may send any number as a position; NaN must not reach the engine or the mix ramp.
TEST (Vst3Audio, ANanPositionForAnyParameterLeavesTheOutputFinite)
{
    for (const char* name : { "Style", "Immerse", "Hue", "Expanse", "Mix", "Inferno Drive" })
    {
        for (const float styleValue : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << name << " in style " << styleValue);
            auto plugin = Vst3Host::createInstance (sampleRate, blockSize);
            ASSERT_NE (plugin, nullptr);
            ASSERT_TRUE (plugin->setBusesLayout (layoutOf (2, 2)));
            parameterNamed (*plugin, "Style")->setValueNotifyingHost (styleValue);
            plugin->prepareToPlay (sampleRate, blockSize);

            auto* parameter = parameterNamed (*plugin, name);
            ASSERT_NE (parameter, nullptr);
            // Set after the preparation, so the bad position meets a processor that is ready to
            // run; for Style it follows the valid position set above.
            parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            bool finite = true;
            // Stops at the first block that is not finite; otherwise it runs 20 blocks, 10240
            // samples or about 0.21 s.
            for (int block = 0; block < 20 && finite; ++block)
            {
                fillBurst (buffer, 2);
                plugin->processBlock (buffer, midi);
                finite = allFinite (buffer);
            }

            EXPECT_TRUE (finite);
            // Silence is finite too, so the level is checked as well.
            EXPECT_GT (buffer.getRMSLevel (0, 0, blockSize), 1.0e-4f) << "still processing";
            plugin->releaseResources();
        }
    }
}
} // namespace doza::test
