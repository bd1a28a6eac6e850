/*
 * Saturates a buffer in place, then shapes it with two shelves and a gliding gain. For each
 * sample, process draws the next drive, runs processSample, filters the result through the low and
 * then the high shelf, applies the gain and clamps. The channels run one after another through the
 * same envelope, shelves and glides. prepare has to come first, since glide lengths and shelves
 * depend on the sample rate. A non-finite result is replaced by 0 and the shared state repaired.
 */
#include "engine/InfernoStage.h"

#include "engine/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double glideSeconds = 0.05;
constexpr float shelfQ = 0.707f;
constexpr float lowShelfHz = 500.0f;
constexpr float highShelfHz = 2000.0f;
constexpr float outputLimit = 2.0f;

bool hasFiniteState (const doza::Biquad& filter) noexcept
{
    return std::isfinite (filter.s1) && std::isfinite (filter.s2);
}
} // namespace

void InfernoStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    const auto steps = static_cast<int> (std::floor (sampleRate * glideSeconds));
    // SmoothedValue::reset jumps to the target it already holds, so the new targets are set after
    // it. At 48 kHz a glide takes 2400 steps.
    driveSmoother.reset (steps);
    outputGainSmoother.reset (steps);
    doza::setSmoothedTarget (driveSmoother, drive);
    doza::setSmoothedTarget (outputGainSmoother, outputGainDb);

    lowShelf.reset();
    highShelf.reset();
    updateFilters();
}

void InfernoStage::reset() noexcept
{
    const auto steps = static_cast<int> (std::floor (sampleRate * glideSeconds));
    driveSmoother.reset (steps);
    outputGainSmoother.reset (steps);
    lowShelf.reset();
    highShelf.reset();
    envelope = 0.0f;
}

void InfernoStage::setTone (float newTone) noexcept
{
    tone = std::clamp (newTone, 0.0f, 1.0f);
    updateFilters();
}

void InfernoStage::updateFilters() noexcept
{
    // Tone 1 cuts the lows by 12 dB and lifts the highs by 10 dB, tone 0 does the reverse, and 0.5
    // leaves both shelves flat.
    const auto bias = (tone - 0.5f) * 2.0f;
    lowShelf.setCoefficients (doza::makeLowShelf (sampleRate, lowShelfHz, shelfQ,
                                                  juce::Decibels::decibelsToGain (-12.0f * bias)));
    highShelf.setCoefficients (doza::makeHighShelf (sampleRate, highShelfHz, shelfQ,
                                                    juce::Decibels::decibelsToGain (10.0f * bias)));
}

float InfernoStage::processSample (float x, float dr) noexcept
{
    // The stored envelope is the previous mixed output and may be negative; squaring it drops the
    // sign.
    const auto env = std::sqrt (envelope * 0.98f * envelope + x * 0.02f * x);

    const auto tilt = (tone - 0.5f) * 2.0f;
    const auto pre = (env * 3.2f + 0.65f) * dr * x * 6.0f;

    // The limit narrows as the drive rises; the tilt widens one side of it.
    auto limit = 0.4f - (dr - 1.0f) * 0.035f;
    // Drive 4 gives 0.295, and the floor takes over near drive 11. The negated test also catches a
    // NaN limit.
    if (! (limit > 0.05f))
        limit = 0.05f;

    float y;
    // With a limit of 0.295, tone 1 allows -0.59 to 0.295 and tone 0 allows -0.295 to 0.59.
    if (tilt > 0.0f)
        y = pre > limit ? limit : std::max (pre, -(1.0f + tilt) * limit);
    else
        y = pre > (1.0f - tilt) * limit ? (1.0f - tilt) * limit : std::max (pre, -limit);

    // Blending the envelope back in leaves a decaying remainder after the input stops.
    const auto o = y * 0.9f + env * 0.1f;
    envelope = o;
    return o * 0.85f;
}

void InfernoStage::process (juce::AudioBuffer<float>& buffer, float newDrive, float newOutputGainDb) noexcept
{
    if (buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    doza::setSmoothedTarget (driveSmoother, newDrive);
    doza::setSmoothedTarget (outputGainSmoother, newOutputGainDb);

    // The gain factor follows the gliding dB value; a settled value needs no new power.
    auto gainDb = outputGainSmoother.getCurrentValue();
    auto gainFactor = juce::Decibels::decibelsToGain (gainDb);

    // A stereo block of 512 samples uses 1024 glide steps, the second channel starting where the
    // first ended.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        if (samples == nullptr)
            continue;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            auto s = processSample (samples[i], driveSmoother.getNextValue());
            s = highShelf.processSample (lowShelf.processSample (s));

            if (const auto g = outputGainSmoother.getNextValue(); g != gainDb)
            {
                gainDb = g;
                gainFactor = juce::Decibels::decibelsToGain (g);
            }
            s *= gainFactor;

            // Tested before the clamp, which would pass NaN on and turn an infinity into 2 without
            // the state being repaired.
            if (std::isfinite (s))
            {
                samples[i] = std::clamp (s, -outputLimit, outputLimit);
            }
            else
            {
                samples[i] = 0.0f;
                recoverFromNonFinite();
            }
        }
    }
}

// A non-finite input or an overflow would otherwise stay in the envelope or the shelves and
// silence the stage for good.
void InfernoStage::recoverFromNonFinite() noexcept
{
    if (! std::isfinite (envelope))
        envelope = 0.0f;

    // Each shelf is judged alone, so one with a finite state keeps its memory.
    for (auto* shelf : { &lowShelf, &highShelf })
        if (! hasFiniteState (*shelf))
            shelf->reset();
}
