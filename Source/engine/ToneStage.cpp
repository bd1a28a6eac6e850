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
    const auto crossoverLength = doza::switchFadeLength (sampleRate);
    cornerCrossoverHoldLength = crossoverLength / 4;
    cornerCrossover.setLength (crossoverLength - cornerCrossoverHoldLength);
    reset();

    const auto peak = doza::makePeakFilter (sampleRate, peakHz, peakQ, juce::Decibels::decibelsToGain (peakGainDb));
    peakL.setCoefficients (peak);
    peakR.setCoefficients (peak);

    const auto steps = static_cast<int> (std::floor (sampleRate * glideSeconds));
    lowGainSmoother.reset (steps);
    highGainSmoother.reset (steps);

    // Always, so that the shelves match the new rate even when the gains did not move.
    lowGainDb = lowGainSmoother.getCurrentValue();
    highGainDb = highGainSmoother.getCurrentValue();
    shelfCornerHz = highCornerHz;
    computeShelves();
}

void ToneStage::reset() noexcept
{
    for (auto* filter : { &lowShelfL, &lowShelfR, &highShelfL, &highShelfR, &peakL, &peakR })
        filter->reset();

    // Without their state the fading shelves have nothing left to hand over.
    cornerCrossoverHold = 0;
    cornerCrossover.snapTo (1.0f);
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

    if (std::abs (lo - lowGainDb) < recomputeDb && std::abs (hi - highGainDb) < recomputeDb)
        return;

    // A flat shelf holds no state that new coefficients could clash with.
    if (highCornerHz != shelfCornerHz && highGainDb != 0.0f)
        beginCornerCrossover();
    shelfCornerHz = highCornerHz;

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

    for (int start = 0; start < numSamples; start += stepInterval)
    {
        updateCoefficients();

        const auto end = std::min (start + stepInterval, numSamples);
        const auto crossing = cornerCrossoverHold > 0 || cornerCrossover.isRunning();
        const auto crossoverEnd = crossing ? processCrossover (left, right, start, end) : start;

        for (int i = crossoverEnd; i < end; ++i)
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

    const auto highGain = juce::Decibels::decibelsToGain (highGainDb);
    const auto high = doza::makeHighShelf (sampleRate, shelfCornerHz, shelfQ, highGain);
    highShelfL.setCoefficients (high);
    highShelfR.setCoefficients (high);

    // The fading shelves glide on with the gains, as they would have without the new corner.
    if (cornerCrossoverHold > 0 || cornerCrossover.isRunning())
    {
        const auto fading = doza::makeHighShelf (sampleRate, fadingCornerHz, shelfQ, highGain);
        fadingHighShelfL.setCoefficients (fading);
        fadingHighShelfR.setCoefficients (fading);
    }
}

// The new shelves keep the state of the old ones, as they would without the crossover. A new
// corner while a crossover runs starts another from the shelves in use; the fading ones are
// given up.
void ToneStage::beginCornerCrossover() noexcept
{
    fadingHighShelfL = highShelfL;
    fadingHighShelfR = highShelfR;
    fadingPeakL = peakL;
    fadingPeakR = peakR;
    fadingCornerHz = shelfCornerHz;
    cornerCrossoverHold = cornerCrossoverHoldLength;
    cornerCrossover.snapTo (0.0f);
    cornerCrossover.rampTo (1.0f);
}

int ToneStage::processCrossover (float* left, float* right, int start, int end) noexcept
{
    auto i = start;
    for (; i < end && (cornerCrossoverHold > 0 || cornerCrossover.isRunning()); ++i)
    {
        const auto lowL = lowShelfL.processSample (left[i]);
        const auto lowR = lowShelfR.processSample (right[i]);
        const auto newL = peakL.processSample (highShelfL.processSample (lowL));
        const auto newR = peakR.processSample (highShelfR.processSample (lowR));
        const auto oldL = fadingPeakL.processSample (fadingHighShelfL.processSample (lowL));
        const auto oldR = fadingPeakR.processSample (fadingHighShelfR.processSample (lowR));

        auto weight = 0.0f;
        if (cornerCrossoverHold > 0)
            --cornerCrossoverHold;
        else
            weight = cornerCrossover.next();
        left[i] = oldL + weight * (newL - oldL);
        right[i] = oldR + weight * (newR - oldR);
    }
    return i;
}
