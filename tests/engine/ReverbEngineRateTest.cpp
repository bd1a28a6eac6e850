#include "ReverbEngineProbe.h"
#include "ReverbEngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// What a listener hears of the reverb at one rate: its level while noise plays and its decay
// time once the noise stops.
struct Reverberation
{
    double levelDb;
    double decaySeconds;
};

// Canyon's damping and width with the decay set to 11 s, 2 s of noise at RMS 0.1, then 9 s of
// tail: long enough for the backward-integrated energy to fall well past -35 dB.
Reverberation measure (double sampleRate)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (sampleRate));
    engine.setDamping (0.095f);
    engine.setWidth (1.3f);
    engine.setDecaySeconds (11.0f);

    const auto noiseLength = (int) (2.0 * sampleRate);
    const auto tailLength = (int) (9.0 * sampleRate);
    auto input = noise (noiseLength + tailLength, 1.0f);
    std::fill (input.left.begin() + noiseLength, input.left.end(), 0.0f);
    std::fill (input.right.begin() + noiseLength, input.right.end(), 0.0f);

    // White noise would put more of its power where the reverb damps as the rate rises; noise
    // low-passed well below the lowest Nyquist frequency has the same spectrum at every rate.
    for (auto* channel : { &input.left, &input.right })
    {
        const auto lowPass = doza::ArrayCoefficients::makeLowPass (sampleRate, 4000.0f, 0.7071f);
        doza::Biquad first, second;
        first.setCoefficients (lowPass);
        second.setCoefficients (lowPass);
        double sumOfSquares = 0.0;
        for (auto i = 0; i < noiseLength; ++i)
        {
            auto& x = (*channel)[(size_t) i];
            x = second.processSample (first.processSample (x));
            sumOfSquares += (double) x * x;
        }
        const auto gain = (float) (0.1 / std::sqrt (sumOfSquares / noiseLength));
        for (auto i = 0; i < noiseLength; ++i)
            (*channel)[(size_t) i] *= gain;
    }

    const auto output = processInBlocks (engine, input);

    double playing = 0.0;
    for (auto i = noiseLength / 2; i < noiseLength; ++i)
        playing += (double) output.left[(size_t) i] * output.left[(size_t) i]
                   + (double) output.right[(size_t) i] * output.right[(size_t) i];
    const auto levelDb = 10.0 * std::log10 (playing / (noiseLength - noiseLength / 2));

    // Schroeder's backward integration of the tail's energy, and the time it takes to fall
    // from -5 to -35 dB, stretched to 60 dB.
    std::vector<double> remaining ((size_t) tailLength + 1, 0.0);
    auto total = 0.0; // kept apart from remaining.front(), which GCC's -O3 takes for a null dereference
    for (auto i = tailLength - 1; i >= 0; --i)
    {
        const auto l = (double) output.left[(size_t) (noiseLength + i)];
        const auto r = (double) output.right[(size_t) (noiseLength + i)];
        total = total + l * l + r * r;
        remaining[(size_t) i] = total;
    }
    const auto crossing = [&] (double db)
    {
        const auto threshold = total * std::pow (10.0, db / 10.0);
        const auto below = std::find_if (remaining.begin(), remaining.end(), [&] (double e) { return e <= threshold; });
        return (double) std::distance (remaining.begin(), below) / sampleRate;
    };
    return { levelDb, 2.0 * (crossing (-35.0) - crossing (-5.0)) };
}
} // namespace

// The line lengths are scaled from 48 kHz so that the reverb sounds the same at any rate.
TEST (ReverbEngineRates, DecayAndLevelMatch48kHzAtEveryCommonRate)
{
    const auto reference = measure (48000.0);
    EXPECT_NEAR (reference.decaySeconds, 11.0, 2.2);

    for (const auto rate : { 22050.0, 32000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        const auto at = measure (rate);
        // The damping shelves shorten the tail a little at the highest rates.
        EXPECT_NEAR (at.decaySeconds, reference.decaySeconds, 0.2 * reference.decaySeconds) << rate;
        EXPECT_NEAR (at.levelDb, reference.levelDb, 1.0) << rate;
    }
}

TEST (ReverbEngineRates, DiffusionBlockZeroHasOnlyEvenLengths)
{
    for (const auto rate : { 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                             192000.0, 352800.0, 384000.0 })
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (rate));
        const ReverbEngineProbe inspect (engine);
        for (int line = 0; line < ReverbEngine::numLines; ++line)
            EXPECT_EQ (inspect.diffuserLength (0, line) % 2, 0) << rate << " line " << line;
    }
}
