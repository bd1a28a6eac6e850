// The module driven through JUCE's VST 3 host under Wine: what a Windows host lists, hears and
// stores.
#include "HostedModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace
{
// VST 3 ids: JUCE's hash of the string ids, and JUCE's own bypass.
const juce::String styleId = "109780401", mixId = "108124", driveId = "888506427";

// One stereo bus each way, to match the two-channel buffer that the audio test processes.
juce::AudioProcessor::BusesLayout stereoLayout()
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}
} // namespace

// Looks at a fresh instance as the host's wrapper presents it, not at the controller itself, so
// order, ids, labels and defaults are those a host's user meets.
TEST (HostedModuleParameters, ListsTheSixThenBypassWithTheirDefaults)
{
    struct Expected
    {
        const char* name;
        const char* vst3Id;
        float defaultValue; // normalised
        const char* text;   // at the default; nullptr where JUCE's client decides
        const char* label;
    };

    const std::array<Expected, 7> expected { {
        { "Style", "109780401", 0.0f, "Canyon", "" },
        { "Immerse", "95472323", 0.4f, "There", "" },
        { "Hue", "103672", 0.5f, "Neutral", "" },
        { "Expanse", "838006492", 0.24f, "11.0s", "" },
        { "Mix", "108124", 1.0f, "100%", "" },
        { "Inferno Drive", "888506427", 0.82999f, "7.20", "x" }, // 1 + 9 p^2 = 7.2
        { "Bypass", "1652125811", 0.0f, nullptr, "" },
    } };

    HostedModule hosted;
    ASSERT_NE (hosted.instance, nullptr);
    const auto& parameters = hosted.instance->getParameters();
    // The table and the parameters share one index below, so a different count stops the test
    // here.
    ASSERT_EQ (parameters.size(), (int) expected.size());

    for (size_t index = 0; index < expected.size(); ++index)
    {
        const auto& row = expected[index];
        SCOPED_TRACE (row.name);
        auto* parameter = parameters[(int) index];
        EXPECT_EQ (parameter->getName (100), row.name);
        // The host's parameters carry their ids as decimal text: bypass, 0x62797073, reads
        // 1652125811. The cast to a reference throws for another parameter type, which fails the
        // test.
        EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter&> (*parameter).getParameterID(), row.vst3Id);
        // Default and current value must agree, as nothing has moved a parameter yet. The
        // tolerance covers rounding in the table: sqrt (6.2 / 9) is about 0.829993, written there
        // as 0.82999.
        EXPECT_NEAR (parameter->getDefaultValue(), row.defaultValue, 1.0e-4f);
        EXPECT_NEAR (parameter->getValue(), row.defaultValue, 1.0e-4f);
        EXPECT_EQ (parameter->getLabel(), row.label);
        if (row.text != nullptr)
        {
            EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), row.text);
        }
    }
}

// Feeds each style a burst of noise and then silence, and measures what still sounds long after.
// The input is zero from block 24 on, so a level found from block 94 on has to come from what the
// plug-in itself has kept.
TEST (HostedModuleAudio, ReverberatesInEveryStyle)
{
    constexpr int blockSize = 512;
    constexpr int burstBlocks = 24;    // a quarter of a second of noise
    constexpr int tailFromBlock = 94;  // about three quarters of a second after the burst
    constexpr int totalBlocks = 188;   // two seconds at 48 kHz

    struct Style
    {
        const char* name;
        float normalised;
    };

    for (const auto style : { Style { "Canyon", 0.0f }, Style { "Cathedral", 0.5f }, Style { "Inferno", 1.0f } })
    {
        SCOPED_TRACE (style.name);
        // A new instance for each style, so no tail of the style before can be counted for this
        // one.
        HostedModule hosted;
        ASSERT_NE (hosted.instance, nullptr);
        auto& plugin = *hosted.instance;
        // Layout and style are set before prepareToPlay, so the plug-in is prepared for the
        // channels and the style it will run with.
        ASSERT_TRUE (plugin.setBusesLayout (stereoLayout()));
        auto* styleParameter = hosted.parameterWithId (styleId);
        ASSERT_NE (styleParameter, nullptr);
        styleParameter->setValueNotifyingHost (style.normalised);
        plugin.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The fixed seed gives each style and each run the same noise.
        juce::Random random (42);
        bool allFinite = true;
        float peak = 0.0f;
        double tailSquares = 0.0;
        int tailSamples = 0;

        for (int block = 0; block < totalBlocks; ++block)
        {
            // processBlock writes its output over the input, so the buffer is filled anew for
            // every block, with zeros after the burst. The noise lies between -0.5 and 0.5: a
            // random 0.75 gives 0.5 * (1.5 - 1) = 0.25.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, block < burstBlocks ? 0.5f * (2.0f * random.nextFloat() - 1.0f) : 0.0f);

            plugin.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    // Kept apart from the peak because std::max (peak, NaN) returns peak: a NaN
                    // would leave no trace there.
                    allFinite = allFinite && std::isfinite (sample);
                    peak = std::max (peak, std::abs (sample));
                    if (block >= tailFromBlock)
                    {
                        // The cast comes before the product, so the square is a double too. Blocks
                        // 94 to 187 add 94 * 512 * 2 = 96256 of them, so the divisor below is not
                        // zero.
                        tailSquares += (double) sample * sample;
                        ++tailSamples;
                    }
                }
        }

        plugin.releaseResources();
        EXPECT_TRUE (allFinite);
        // The peak may reach eight times the burst's highest level. The RMS limit below, 1.0e-4,
        // is 80 dB under full scale: quiet, but well apart from silence.
        EXPECT_LT (peak, 4.0f);
        EXPECT_GT (std::sqrt (tailSquares / tailSamples), 1.0e-4) << "no reverb tail";
    }
}

TEST (HostedModuleState, StoresTheParameterBlockAndRestoresIt)
{
    HostedModule hosted;
    ASSERT_NE (hosted.instance, nullptr);
    auto* style = hosted.parameterWithId (styleId);
    auto* mix = hosted.parameterWithId (mixId);
    auto* drive = hosted.parameterWithId (driveId);
    ASSERT_TRUE (style != nullptr && mix != nullptr && drive != nullptr);

    // None of these is a default (0, 1 and about 0.83), so a state that merely held the defaults
    // would fail at the end.
    style->setValueNotifyingHost (1.0f);
    mix->setValueNotifyingHost (0.3f);
    drive->setValueNotifyingHost (0.5f);
    juce::MemoryBlock saved;
    hosted.instance->getStateInformation (saved);

    // JUCE's host keeps the component's state, base64-coded, in an XML wrapper of its own.
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (hostState, nullptr);
    const auto* componentState = hostState->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);
    juce::MemoryBlock block;
    // The text is in MemoryBlock's own base64 form, with the size in front, so MemoryBlock has to
    // decode it.
    ASSERT_TRUE (block.fromBase64Encoding (componentState->getAllSubText()));
    ASSERT_GT (block.getSize(), 9u);

    // Built with an explicit size, since the block contains 0 bytes that would otherwise end the
    // string.
    const std::string bytes (static_cast<const char*> (block.getData()), block.getSize());
    EXPECT_EQ (bytes.substr (0, 4), "VC2!");
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes.data() + 4);
    // The length is read from the state, so it is checked before it serves as an index. With a
    // text of 100 bytes the closing 0 is at 108, and the state must reach that far.
    ASSERT_LT (8 + length, bytes.size());
    EXPECT_EQ (bytes[8 + length], '\0');
    const auto text = juce::String::fromUTF8 (bytes.data() + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters")) << text;
    for (auto* id : { "style", "depth", "hue", "expanse", "mix", "infernoDrive" })
        EXPECT_TRUE (text.contains (juce::String ("<PARAM id=\"") + id + "\"")) << id;
    // The search starts behind the closing 0, so a match inside the XML does not count.
    EXPECT_NE (bytes.find ("JUCEPrivateData", 9 + length), std::string::npos);

    // Each parameter first moves away from its saved value; otherwise a restore that did nothing
    // would pass. The restore takes the host's wrapped state, not the block decoded above.
    style->setValueNotifyingHost (0.0f);
    mix->setValueNotifyingHost (0.9f);
    drive->setValueNotifyingHost (1.0f);
    hosted.instance->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (style->getValue(), 1.0f);
    EXPECT_NEAR (mix->getValue(), 0.3f, 1.0e-6f);
    EXPECT_NEAR (drive->getValue(), 0.5f, 1.0e-6f);
}
