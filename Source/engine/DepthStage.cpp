/*
 * Splits left and right with matching filters, turns each band into mid and side, scales the side
 * and adds the bands back into the same buffer. The split is a cascade: the high-pass at the lower
 * frequency feeds both filters of the upper split. prepare must run before process, since it sets
 * the coefficients and the rate from which reset derives the glide length.
 */
#include "engine/DepthStage.h"

#include "engine/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float lowSplitHz = 200.0f;
constexpr float highSplitHz = 2000.0f;
constexpr double glideSeconds = 0.1;
constexpr float offBelowDepth = 0.001f;

// A band's mid and its side raised by the band's share of the depth.
struct MidSide
{
    float mid, side;

    // With left 1, right 0 and a gain of 2, mid is 0.5 and side is 1, which decodes to 1.5 and
    // -0.5: wider, yet the sum is still 1.
    MidSide (float left, float right, float sideGain) noexcept
        : mid ((left + right) * 0.5f), side ((left - right) * 0.5f * sideGain) {}
};
} // namespace

void DepthStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    const auto lowPass200 = doza::makeLowPass (sampleRate, lowSplitHz);
    const auto highPass200 = doza::makeHighPass (sampleRate, lowSplitHz);
    const auto lowPass2000 = doza::makeLowPass (sampleRate, highSplitHz);
    const auto highPass2000 = doza::makeHighPass (sampleRate, highSplitHz);

    for (auto* filter : { &lowPass200L, &lowPass200R })
        filter->setCoefficients (lowPass200);
    for (auto* filter : { &highPass200L, &highPass200R })
        filter->setCoefficients (highPass200);
    for (auto* filter : { &lowPass2000L, &lowPass2000R })
        filter->setCoefficients (lowPass2000);
    for (auto* filter : { &highPass2000L, &highPass2000R })
        filter->setCoefficients (highPass2000);

    // Must follow the sample rate assignment, because the glide length is computed from it.
    reset();
}

void DepthStage::reset() noexcept
{
    for (auto* filter : { &lowPass200L, &lowPass200R, &highPass200L, &highPass200R,
                          &lowPass2000L, &lowPass2000R, &highPass2000L, &highPass2000R })
        filter->reset();

    // At 44100 Hz the glide takes 4410 steps.
    depthSmoother.reset (static_cast<int> (std::floor (sampleRate * glideSeconds)));
}

void DepthStage::process (juce::AudioBuffer<float>& buffer, float depth) noexcept
{
    if (buffer.getNumChannels() < 2 || buffer.getNumSamples() == 0 || depth < offBelowDepth)
        return;

    doza::setSmoothedTarget (depthSmoother, std::clamp (depth, 0.0f, 1.0f));

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Advances once per sample frame, so both channels and all three bands share one depth.
        const auto d = depthSmoother.getNextValue();

        const auto lowL = lowPass200L.processSample (left[i]);
        const auto lowR = lowPass200R.processSample (right[i]);
        const auto upperL = highPass200L.processSample (left[i]);
        const auto upperR = highPass200R.processSample (right[i]);
        const auto middleL = lowPass2000L.processSample (upperL);
        const auto middleR = lowPass2000R.processSample (upperR);
        const auto highL = highPass2000L.processSample (upperL);
        const auto highR = highPass2000R.processSample (upperR);

        // The higher the band, the more its side is raised.
        const MidSide low (lowL, lowR, 1.0f + 0.3f * d);
        // At d = 0.5 the side gains are 1.15, 1.5 and 1.75 from low to high.
        const MidSide middle (middleL, middleR, 1.0f + d);
        const MidSide high (highL, highR, 1.0f + 1.5f * d);

        // Sides cancel in left plus right, so the depth leaves the mono sum unchanged apart from
        // rounding.
        left[i] = (middle.mid + middle.side) + (low.mid + low.side) + (high.mid + high.side);
        right[i] = (middle.mid - middle.side) + (low.mid - low.side) + (high.mid - high.side);
    }
}
