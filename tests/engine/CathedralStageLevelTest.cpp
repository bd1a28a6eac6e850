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

// The layer's second-order all-pass: n = 1 / tan (pi f / rate), c = 1 / (1 + n/Q + n^2).
reference::Section allPass (double frequency, double q)
{
    const auto n = 1.0 / std::tan (reference::pi * frequency / rate);
    const auto c = 1.0 / (1.0 + n / q + n * n);
    reference::Section s;
    s.b0 = c * (1.0 - n / q + n * n);
    s.b1 = 2.0 * c * (1.0 - n * n);
    s.b2 = 1.0;
    s.a1 = s.b1;
    s.a2 = s.b0;
    return s;
}

// The notch of the cookbook, which the bilinear design with its corner pre-warped equals.
reference::Section notch (double frequency, double q)
{
    const auto omega = 2.0 * reference::pi * frequency / rate;
    const auto alpha = std::sin (omega) / (2.0 * q);
    const auto a0 = 1.0 + alpha;
    reference::Section s;
    s.b0 = 1.0 / a0;
    s.b1 = -2.0 * std::cos (omega) / a0;
    s.b2 = s.b0;
    s.a1 = s.b1;
    s.a2 = (1.0 - alpha) / a0;
    return s;
}

// One side of the layer while the voices are still silent (after a reset they read slots that
// the writer has not filled yet): the input band-limited to 100 Hz..12 kHz, the rectifier band
// 250 Hz..8 kHz rectified once and twice (each time after a 20 Hz high-pass) and mixed at 0.2 and
// 0.12, two 5 kHz low-passes, then the sum's 6 kHz low-pass and the 2500 Hz notch (Q 2).
struct RectifiedSide
{
    reference::Section inputHighPass = reference::butterworth (true, 100.0, rate);
    reference::Section inputLowPass = reference::butterworth (false, 12000.0, rate);
    reference::Section bandHighPass = reference::butterworth (true, 250.0, rate);
    reference::Section bandLowPass = reference::butterworth (false, 8000.0, rate);
    reference::Section firstHighPass = reference::butterworth (true, 20.0, rate);
    reference::Section secondHighPass = reference::butterworth (true, 20.0, rate);
    reference::Section firstLowPass = reference::butterworth (false, 5000.0, rate);
    reference::Section secondLowPass = reference::butterworth (false, 5000.0, rate);
    reference::Section sumLowPass = reference::butterworth (false, 6000.0, rate);
    reference::Section sumNotch = notch (2500.0, 2.0);

    double process (double x)
    {
        const auto band = bandLowPass.process (bandHighPass.process (inputLowPass.process (inputHighPass.process (x))));
        const auto once = firstHighPass.process (std::abs (band));
        const auto twice = secondHighPass.process (std::abs (once));
        const auto rectified = secondLowPass.process (firstLowPass.process (0.12 * twice + 0.2 * once));
        return sumNotch.process (sumLowPass.process (rectified));
    }
};

// Then the echo of the sides' mean (0.03 x 0.5, taps 3, 7, 11, 19 ms at 0.5, 0.35, 0.25, 0.15,
// all x 0.25), the mid/side stage (side x 0.9, the sides exchanged) and four all-passes per side.
juce::AudioBuffer<float> expectedLayer (const juce::AudioBuffer<float>& input)
{
    const auto length = input.getNumSamples();
    RectifiedSide left, right;
    std::vector<double> feed ((size_t) length);
    constexpr std::array<int, 4> tapDelays { 144, 336, 528, 912 };
    constexpr std::array<double, 4> tapGains { 0.5, 0.35, 0.25, 0.15 };
    constexpr std::array<double, 4> allPassHz { 434.78, 270.27, 204.08, 163.93 };
    std::array<reference::Section, 4> allPassLeft, allPassRight;
    for (size_t k = 0; k < 4; ++k)
        allPassLeft[k] = allPassRight[k] = allPass (allPassHz[k], 0.7);

    juce::AudioBuffer<float> out (2, length);
    for (int n = 0; n < length; ++n)
    {
        const auto x = left.process (input.getSample (0, n));
        const auto y = right.process (input.getSample (1, n));
        feed[(size_t) n] = (x + y) * 0.5 * 0.03;

        double echo = 0.0;
        for (size_t k = 0; k < 4; ++k)
            if (n - tapDelays[k] >= 0)
                echo += tapGains[k] * feed[(size_t) (n - tapDelays[k])];
        echo *= 0.25;

        const auto p = x + echo, q = y + echo;
        const auto mid = (q + p) * 0.5;
        const auto side = (p - q) * 0.5 * 0.9;
        auto o0 = mid - side, o1 = mid + side;
        for (size_t k = 0; k < 4; ++k)
        {
            o0 = allPassLeft[k].process (o0);
            o1 = allPassRight[k].process (o1);
        }
        out.setSample (0, n, (float) o0);
        out.setSample (1, n, (float) o1);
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
