/*
 * Checks how decay, damping and width reach the coefficients, and which of them survive prepare().
 * The tests call a setter and read the result through the probe without processing audio. Shelves
 * are judged by their magnitude at chosen frequencies, so the tests do not depend on single
 * coefficient values. The order of setter and prepare() matters in several tests, because
 * prepare() sets values of its own.
 */
#include "ReverbEngineProbe.h"
#include "ReverbEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
float gainOf (const ReverbEngine& engine)
{
    const ReverbEngineProbe inspect (engine);
    for (int k = 1; k < ReverbEngine::numLines; ++k)
        EXPECT_EQ (inspect.feedbackGain (k), inspect.feedbackGain (0));
    return inspect.feedbackGain (0);
}

// The magnitude of a biquad at a frequency, from its coefficients.
double magnitude (const doza::Biquad& f, double frequency, double sampleRate)
{
    // This is z to the power -1 on the unit circle: 1 at 0 Hz and -1 at half the sample rate. The
    // leading 1 in the denominator stands for a0, as the stored coefficients are normalised.
    const auto z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
    return std::abs (((double) f.b0 + (double) f.b1 * z + (double) f.b2 * z * z)
                     / (1.0 + (double) f.a1 * z + (double) f.a2 * z * z));
}
} // namespace

TEST (ReverbEngineSettings, DecayTimeSetsTheLoopGainOfEveryLine)
{
    struct Case
    {
        double sampleRate;
        float seconds, gain;
    };
    // The gains fit a 60 dB fall over the decay time for a loop of about 2741 samples at 48 kHz:
    // 10 s gives 10^(-3 * 2741 / 480000) = 0.9613. At 44.1 kHz the loop has fewer samples but
    // lasts as long, so the gain hardly changes.
    const Case cases[] = {
        { 48000.0, 0.05f, 0.019356f }, // below the range: 0.1 s
        { 48000.0, 0.1f, 0.019356f },  { 48000.0, 5.0f, 0.92414f },  { 48000.0, 10.0f, 0.96132f },
        { 48000.0, 30.0f, 0.98694f },  { 48000.0, 40.0f, 0.98694f }, // above the range: 30 s
        { 44100.0, 10.0f, 0.96133f },
    };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (c.sampleRate));
        engine.setDecaySeconds (c.seconds);
        EXPECT_NEAR (gainOf (engine), c.gain, 1e-5f) << c.seconds << " s at " << c.sampleRate;
    }
}

TEST (ReverbEngineSettings, DecayChangesBelowOneHundredthOfASecondAreIgnored)
{
    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    const auto tenSeconds = gainOf (engine);

    engine.setDecaySeconds (10.009f);
    EXPECT_EQ (gainOf (engine), tenSeconds);
    // The distance is taken from the applied 10 s. Had the ignored 10.009 been remembered, 9.991
    // would be 0.018 away and would take effect.
    engine.setDecaySeconds (9.991f);
    EXPECT_EQ (gainOf (engine), tenSeconds);

    engine.setDecaySeconds (10.02f);
    EXPECT_GT (gainOf (engine), tenSeconds);
}

TEST (ReverbEngineSettings, PrepareKeepsGainsWhenTheAppliedDecayIsWithinOneHundredthOfTenSeconds)
{
    // Before any prepare the gain is computed for 44.1 kHz; prepare at 48 kHz must leave it.
    ReverbEngine kept;
    kept.setDecaySeconds (10.005f);
    // The ten-second gains at the two rates differ by about 0.00001, so only an exact comparison
    // can tell that prepare left this one alone.
    const auto before = gainOf (kept);
    kept.prepare (stereoSpec (48000.0));
    EXPECT_EQ (gainOf (kept), before);

    ReverbEngine applied;
    // 9.98 is 0.02 away from ten seconds, so prepare replaces it. Its own gain would be about
    // 0.96125, outside the tolerance.
    applied.setDecaySeconds (9.98f);
    applied.prepare (stereoSpec (48000.0));
    EXPECT_NEAR (gainOf (applied), 0.96132f, 1e-5f);
}

TEST (ReverbEngineSettings, DampingSetsTheHighShelfOfEveryLine)
{
    struct Case
    {
        float amount;
        double gain;
    };
    // Gains are those at half the sample rate, where the shelf acts in full. At 3500 Hz it is
    // halfway in decibels, the square root: 0.88716 gives about 0.942.
    const Case cases[] = { { 0.0f, 1.0 }, { 0.08f, 0.88716 }, { 0.095f, 0.86741 } };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (48000.0));
        engine.setDamping (c.amount);
        const ReverbEngineProbe inspect (engine);
        for (int k = 0; k < ReverbEngine::numLines; ++k)
        {
            // The probe returns a temporary, which the const reference keeps alive for the loop
            // body.
            const auto& shelf = inspect.dampingShelf (k);
            EXPECT_NEAR (magnitude (shelf, 24000.0, 48000.0), c.gain, 1e-4) << "amount " << c.amount;
            EXPECT_NEAR (magnitude (shelf, 0.0, 48000.0), 1.0, 1e-5);
            EXPECT_NEAR (magnitude (shelf, 3500.0, 48000.0), std::sqrt (c.gain), 2e-3);
        }
    }
}

TEST (ReverbEngineSettings, PrepareFlattensTheShelvesAndSetsWidthOne)
{
    ReverbEngine engine;
    // Both setters come before prepare and are overwritten by it, so a caller has to set damping
    // and width afterwards.
    engine.setDamping (0.095f);
    engine.setWidth (1.3f);
    engine.prepare (stereoSpec (48000.0));

    const ReverbEngineProbe inspect (engine);
    EXPECT_EQ (inspect.width(), 1.0f);
    for (int k = 0; k < ReverbEngine::numLines; ++k)
        EXPECT_NEAR (magnitude (inspect.dampingShelf (k), 24000.0, 48000.0), 1.0, 1e-5);

    engine.setWidth (1.3f);
    EXPECT_EQ (inspect.width(), 1.3f);
}

TEST (ReverbEngineSettings, EarlyReflectionTapsAreLimitedByTheCapacity)
{
    struct Case
    {
        double sampleRate;
        int capacity;
        float tap0Left, tap0Right;
    };
    // The capacities are the largest whole numbers below 15 ms: 720, 661.5 and 1440 samples give
    // 719, 661 and 1439. Tap 0 lies at 0.3 ms on the left and 0.5 ms on the right.
    const Case cases[] = { { 48000.0, 719, 14.4f, 24.0f }, { 44100.0, 661, 13.23f, 22.05f }, { 96000.0, 1439, 28.8f, 48.0f } };
    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (stereoSpec (c.sampleRate));
        const ReverbEngineProbe inspect (engine);
        EXPECT_EQ (inspect.tapCapacity(), c.capacity) << c.sampleRate;
        EXPECT_NEAR (inspect.tapDelayLeft (0), c.tap0Left, 1e-4f);
        EXPECT_NEAR (inspect.tapDelayRight (0), c.tap0Right, 1e-4f);
        EXPECT_EQ (inspect.tapGainLeft (0), 0.30f);
        EXPECT_EQ (inspect.tapGainRight (0), 0.28f);
        EXPECT_EQ (inspect.tapGainLeft (11), 0.02f);
    }

    ReverbEngine engine;
    engine.prepare (stereoSpec (48000.0));
    const ReverbEngineProbe inspect (engine);
    // The last tap is cut to the capacity on both sides, while tap 10 at 13.2 ms fits and keeps
    // its fraction.
    EXPECT_EQ (inspect.tapDelayLeft (11), 719.0f);
    EXPECT_EQ (inspect.tapDelayRight (11), 719.0f);
    EXPECT_NEAR (inspect.tapDelayLeft (10), 633.6f, 1e-3f);
}
