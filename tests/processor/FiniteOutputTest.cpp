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

} // namespace
