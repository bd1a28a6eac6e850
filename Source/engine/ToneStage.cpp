/*
 * Shapes stereo audio with a low shelf, a high shelf and a fixed peak in series, the shelf gains
 * steered by one tone value. setTone only sets targets in dB; process advances the glides between
 * runs of up to 32 samples, and computeShelves turns the gains reached into coefficients shared by
 * both channels. prepare has to come first, because it computes the peak and gives the glides
 * their length.
 */
#include "engine/ToneStage.h"

#include "engine/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float shelfQ = 0.707f;
constexpr float peakHz = 9500.0f;
constexpr float peakQ = 1.0f;
constexpr float peakGainDb = -1.5f;
constexpr double glideSeconds = 0.15;
constexpr int stepInterval = 32;      // samples per glide step
constexpr float recomputeDb = 0.01f;  // smallest gain movement worth new shelves
} // namespace

void ToneStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    reset();

    // The peak depends on the sample rate alone, so only prepare computes it. The gain is passed
    // on as a linear factor: -1.5 dB becomes about 0.84.
    const auto peak = doza::makePeakFilter (sampleRate, peakHz, peakQ, juce::Decibels::decibelsToGain (peakGainDb));
    peakL.setCoefficients (peak);
    peakR.setCoefficients (peak);

    const auto steps = static_cast<int> (std::floor (sampleRate * glideSeconds));
    lowGainSmoother.reset (steps);
    highGainSmoother.reset (steps);

    // Always, so that the shelves match the new rate even when the gains did not move.
    lowGainDb = lowGainSmoother.getCurrentValue();
    highGainDb = highGainSmoother.getCurrentValue();
    computeShelves();
}

void ToneStage::reset() noexcept
{
    for (auto* filter : { &lowShelfL, &lowShelfR, &highShelfL, &highShelfR, &peakL, &peakR })
        filter->reset();
}

void ToneStage::setTone (float tone) noexcept
{
    // Maps 0..1 to -1..1. A tone of 0.25 gives -0.5, hence targets of +6 dB low and -15 dB high;
    // 0.75 gives 0.5, hence -6 dB and +5 dB.
    const auto bias = (std::clamp (tone, 0.0f, 1.0f) - 0.5f) * 2.0f;
    doza::setSmoothedTarget (lowGainSmoother, -12.0f * bias);

    // Darkening cuts deep from a low corner; brightening lifts gently from a higher one.
    if (bias < 0.0f)
    {
        doza::setSmoothedTarget (highGainSmoother, 30.0f * bias);
        highCornerHz = 1700.0f;
    }
    else
    {
        doza::setSmoothedTarget (highGainSmoother, 10.0f * bias);
        highCornerHz = 4500.0f;
    }
}

void ToneStage::updateCoefficients() noexcept
{
    const auto lo = lowGainSmoother.getNextValue();
    const auto hi = highGainSmoother.getNextValue();

    // Compared with the gains behind the current shelves, not with the previous step, so small
    // steps add up: at 0.004 dB a step, the third one (0.012 dB) brings new shelves.
    if (std::abs (lo - lowGainDb) < recomputeDb && std::abs (hi - highGainDb) < recomputeDb)
        return;

    lowGainDb = lo;
    highGainDb = hi;
    computeShelves();
}

void ToneStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    const juce::ScopedNoDenormals noDenormals;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto numSamples = buffer.getNumSamples();

    // A short last run still takes a whole glide step: 100 samples make runs of 32, 32, 32 and 4,
    // so four steps.
    for (int start = 0; start < numSamples; start += stepInterval)
    {
        updateCoefficients();

        for (int i = start, end = std::min (start + stepInterval, numSamples); i < end; ++i)
        {
            left[i] = peakL.processSample (highShelfL.processSample (lowShelfL.processSample (left[i])));
            right[i] = peakR.processSample (highShelfR.processSample (lowShelfR.processSample (right[i])));
        }
    }
}

// The filters' state carries on, so a recomputation does not click.
void ToneStage::computeShelves() noexcept
{
    const auto low = doza::makeLowShelf (sampleRate, lowCornerHz, shelfQ, juce::Decibels::decibelsToGain (lowGainDb));
    lowShelfL.setCoefficients (low);
    lowShelfR.setCoefficients (low);

    const auto high = doza::makeHighShelf (sampleRate, highCornerHz, shelfQ, juce::Decibels::decibelsToGain (highGainDb));
    highShelfL.setCoefficients (high);
    highShelfR.setCoefficients (high);
}
