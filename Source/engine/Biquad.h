#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace doza
{
// One second-order section with exactly the arithmetic of juce::dsp::IIR::Filter: transposed
// direct form II, coefficients normalised by multiplying with 1 / a0. It holds its coefficients
// by value, so the per-sample loops make no out-of-line or reference-counted calls and setting
// new coefficients never allocates. Value is float, or a SIMD register of floats for sections
// that run side by side in its lanes, each lane taking the same steps as a float section.
template <typename Value>
struct BiquadSection
{
    Value b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    Value s1 = 0.0f, s2 = 0.0f;

    // Takes JUCE's ArrayCoefficients layout: b0, b1, b2, a0, a1, a2.
    void setCoefficients (const std::array<float, 6>& c) noexcept
    {
        const auto a0Inverse = c[3] != 0.0f ? 1.0f / c[3] : 0.0f;
        b0 = c[0] * a0Inverse;
        b1 = c[1] * a0Inverse;
        b2 = c[2] * a0Inverse;
        a1 = c[4] * a0Inverse;
        a2 = c[5] * a0Inverse;
    }

    // Back to JUCE's default filter, which passes the signal unchanged.
    void setPassThrough() noexcept { *this = BiquadSection {}; }

    void reset() noexcept { s1 = s2 = 0.0f; }

    Value processSample (Value x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

using Biquad = BiquadSection<float>;

// JUCE 7's shelf and peak makers take any gain factor; later JUCE versions raise a factor below
// 1e-15 to 1e-15 so that a gain of 0 (from -100 dB or less) still gives finite coefficients.
inline float shelfGainFloor (float gainFactor) noexcept { return std::max (gainFactor, 1.0e-15f); }

using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

// A corner at or above half the rate makes the bilinear makers' filters unstable, and hosts
// also run at 8 to 32 kHz, where some of the corners would lie there. 0.45 x the rate leaves
// every corner of the engine and its stages as it is at 44.1 kHz and above.
inline float cornerBelowNyquist (double sampleRate, float frequency) noexcept
{
    return std::min (frequency, static_cast<float> (sampleRate * 0.45));
}

// JUCE's makers, with the corner kept below Nyquist; every filter of the engine and its stages
// takes its coefficients from these.
inline std::array<float, 6> makeLowPass (double sampleRate, float frequency)
{
    return ArrayCoefficients::makeLowPass (sampleRate, cornerBelowNyquist (sampleRate, frequency));
}

inline std::array<float, 6> makeLowPass (double sampleRate, float frequency, float q)
{
    return ArrayCoefficients::makeLowPass (sampleRate, cornerBelowNyquist (sampleRate, frequency), q);
}

inline std::array<float, 6> makeHighPass (double sampleRate, float frequency)
{
    return ArrayCoefficients::makeHighPass (sampleRate, cornerBelowNyquist (sampleRate, frequency));
}

inline std::array<float, 6> makeHighPass (double sampleRate, float frequency, float q)
{
    return ArrayCoefficients::makeHighPass (sampleRate, cornerBelowNyquist (sampleRate, frequency), q);
}

inline std::array<float, 6> makeNotch (double sampleRate, float frequency, float q)
{
    return ArrayCoefficients::makeNotch (sampleRate, cornerBelowNyquist (sampleRate, frequency), q);
}

inline std::array<float, 6> makeAllPass (double sampleRate, float frequency, float q)
{
    return ArrayCoefficients::makeAllPass (sampleRate, cornerBelowNyquist (sampleRate, frequency), q);
}

inline std::array<float, 6> makeLowShelf (double sampleRate, float frequency, float q, float gainFactor)
{
    return ArrayCoefficients::makeLowShelf (sampleRate, cornerBelowNyquist (sampleRate, frequency), q,
                                            shelfGainFloor (gainFactor));
}

inline std::array<float, 6> makeHighShelf (double sampleRate, float frequency, float q, float gainFactor)
{
    return ArrayCoefficients::makeHighShelf (sampleRate, cornerBelowNyquist (sampleRate, frequency), q,
                                             shelfGainFloor (gainFactor));
}

inline std::array<float, 6> makePeakFilter (double sampleRate, float frequency, float q, float gainFactor)
{
    return ArrayCoefficients::makePeakFilter (sampleRate, cornerBelowNyquist (sampleRate, frequency), q,
                                              shelfGainFloor (gainFactor));
}
} // namespace doza
