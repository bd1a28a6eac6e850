#include "engine/CathedralStage.h"

#include "ReferenceModels.h"
#include "StageSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// The Cathedral layer against figures worked out by hand from its constants.
namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> expectedLayer (const juce::AudioBuffer<float>& input)
{
    const auto length = input.getNumSamples();
    reference::StereoSamples samples { std::vector<double> ((size_t) length), std::vector<double> ((size_t) length) };
    for (int n = 0; n < length; ++n)
    {
        samples.left[(size_t) n] = input.getSample (0, n);
        samples.right[(size_t) n] = input.getSample (1, n);
    }
    const auto layer = reference::cathedralLayerBeforeVoices (samples, rate);
    juce::AudioBuffer<float> out (2, length);
    for (int n = 0; n < length; ++n)
    {
        out.setSample (0, n, (float) layer.left[(size_t) n]);
        out.setSample (1, n, (float) layer.right[(size_t) n]);
    }
    return out;
}
} // namespace

TEST (CathedralStageLevels, BeforeTheVoicesSpeakTheLayerIsTheRectifiedBandNotchedAndEchoed)
{
    constexpr int length = 800; // voice 1, the first to speak, reads a written slot from sample 819 on
    CathedralStage stage;
    stage.prepare (stage_test::specAt (rate));
    auto layer = stage_test::noise (2, length, 0.5f, 11);
    const auto expected = expectedLayer (layer);
    stage.process (layer, 1.0f);

    const auto peak = expected.getMagnitude (0, length);
    ASSERT_GT (peak, 0.005f);
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < length; ++n)
            ASSERT_NEAR (layer.getSample (channel, n), expected.getSample (channel, n), 1.0e-3f * peak)
                << "channel " << channel << ", sample " << n;
}

// Whatever the input, the notch leaves the layer nothing at 2500 Hz: its output there lies far
// below its output 300 Hz either side, where the notch takes only 7 to 8 dB.
TEST (CathedralStageLevels, TheLayerHasANullAt2500Hz)
{
    CathedralStage stage;
    stage.prepare (stage_test::specAt (rate));
    constexpr int segment = 9600; // 5 Hz bins
    juce::AudioBuffer<float> block (2, stage_test::blockSize);
    std::vector<float> left;
    for (unsigned b = 0; left.size() < 20 * segment; ++b)
    {
        block = stage_test::noise (2, stage_test::blockSize, 0.5f, b);
        stage.process (block, 1.0f);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + stage_test::blockSize);
    }

    const auto atNotch = reference::powerAt (left, 2500.0, rate, segment);
    const auto below = reference::powerAt (left, 2200.0, rate, segment);
    const auto above = reference::powerAt (left, 2800.0, rate, segment);
    EXPECT_LT (reference::decibels (atNotch / below), -20.0);
    EXPECT_LT (reference::decibels (atNotch / above), -20.0);
}
