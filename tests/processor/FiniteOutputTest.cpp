#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

// Whatever rate the host picks and whatever finite samples it sends, the output stays finite and
// the reverb goes on working.
namespace
{
constexpr int styles[] = { 0, 1, 2 };

class FiniteOutput : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;

    static void prepareAt (REDADEROAudioProcessor& processor, int style, double rate)
    {
        setParameter (processor, ParameterIds::style, static_cast<float> (style));
        processor.setPlayConfigDetails (2, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    static float peakOf (const juce::AudioBuffer<float>& buffer)
    {
        return std::max (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                         buffer.getMagnitude (1, 0, buffer.getNumSamples()));
    }
};

// Corners that lie above Nyquist at the lower rates (the Cathedral stage's 12 kHz low-pass at
// 22.05 kHz, the tone stage's 9.5 kHz peak at 16 kHz, the early reflections' 6 kHz low-pass at
// 8 kHz) would make their filters unstable. Every parameter moves to its extreme meanwhile.
TEST_F (FiniteOutput, EveryStyleStaysFiniteAtEveryRateAHostMayChoose)
{
    for (const auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        for (const auto style : styles)
        {
            SCOPED_TRACE (testing::Message() << "style " << style << " at " << rate << " Hz");
            REDADEROAudioProcessor processor;
            prepareAt (processor, style, rate);

            const auto numBlocks = static_cast<int> (0.75 * rate) / blockSize;
            auto heard = 0.0f;
            auto nonFiniteBlocks = 0;
            for (int block = 0; block < numBlocks; ++block)
            {
                if (block == numBlocks / 2)
                {
                    setParameter (processor, ParameterIds::hue, 1.0f);
                    setParameter (processor, ParameterIds::depth, 1.0f);
                    setParameter (processor, ParameterIds::expanse, 1.0f);
                }
                auto buffer = stage_test::noise (2, blockSize, 0.5f, static_cast<unsigned> (block));
                process (processor, buffer);
                if (allFinite (buffer))
                    heard = std::max (heard, peakOf (buffer));
                else
                    ++nonFiniteBlocks;
            }
            EXPECT_EQ (nonFiniteBlocks, 0) << "of " << numBlocks;
            EXPECT_LT (heard, 10.0f);
            EXPECT_GT (heard, 0.01f);
        }
    }
}

// A block near the float maximum would overflow the first filters' state, leaving every later
// sample NaN (or, in Inferno, silent) until the next preparation; afterwards ordinary audio must
// come out as from any other loud input.
TEST_F (FiniteOutput, ABlockNearTheFloatMaximumLeavesTheReverbWorking)
{
    for (const auto style : styles)
    {
        SCOPED_TRACE (style);
        REDADEROAudioProcessor processor;
        prepareAt (processor, style, sampleRate);
        feedNoise (processor, 4);

        auto huge = stage_test::noise (2, blockSize, 1.0f, 7);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                huge.setSample (channel, i, huge.getSample (channel, i) < 0.0f ? -3.0e38f : 3.0e38f);
        process (processor, huge);
        ASSERT_TRUE (allFinite (huge));

        auto lastRms = 0.0f;
        for (int block = 0; block < 200; ++block)
        {
            auto buffer = stage_test::noise (2, blockSize, 0.5f, 100 + static_cast<unsigned> (block));
            process (processor, buffer);
            ASSERT_TRUE (allFinite (buffer)) << "block " << block;
            lastRms = buffer.getRMSLevel (0, 0, blockSize);
        }
        EXPECT_GT (lastRms, 0.001f); // still reverberating, not silenced
    }
}

// Samples beyond the bound are limited to it (+-1000, +60 dBFS), non-finite ones become
// silence, and a block inside the bound is left exactly as it came.
TEST_F (FiniteOutput, TheInputIsLimitedFarAboveAnyRealSignal)
{
    struct Case
    {
        float input, expectedAsInput;
    } cases[] = {
        { 0.5f, 0.5f }, { 999.0f, 999.0f }, { 1000.0f, 1000.0f }, { -1000.0f, -1000.0f },
        { 1000.5f, 1000.0f }, { -3.0e38f, -1000.0f }, { std::numeric_limits<float>::max(), 1000.0f },
        { std::numeric_limits<float>::infinity(), 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        REDADEROAudioProcessor processor, reference;
        for (auto* p : { &processor, &reference })
        {
            prepareAt (*p, 0, sampleRate);
        }

        auto block = stage_test::noise (2, blockSize, 0.5f, 3);
        auto expected = block;
        block.setSample (0, 100, c.input);
        block.setSample (1, 200, -c.input);
        expected.setSample (0, 100, c.expectedAsInput);
        expected.setSample (1, 200, -c.expectedAsInput);

        process (processor, block);
        process (reference, expected);
        EXPECT_EQ (ProcessorProbe (processor).dryBuffer().getSample (0, 100), c.expectedAsInput);
        EXPECT_EQ (ProcessorProbe (processor).dryBuffer().getSample (1, 200), -c.expectedAsInput);
        EXPECT_EQ (samplesOf (block, 0), samplesOf (expected, 0));
        EXPECT_EQ (samplesOf (block, 1), samplesOf (expected, 1));
    }
}
} // namespace
