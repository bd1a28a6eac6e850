#pragma once

#include "engine/Biquad.h"

#include <juce_dsp/juce_dsp.h>

namespace doza
{
using Lanes = juce::dsp::SIMDRegister<float>;

// Second-order sections with shared coefficients, one per lane of a SIMD register, for filters
// that run side by side (a left and a right one, or one per voice). Each lane gives bit for bit
// what a Biquad gives.
using BiquadLanes = BiquadSection<Lanes>;

// Two values in lanes 0 and 1; the other lanes run on zeros and are never read.
inline Lanes pairOfLanes (float lane0, float lane1) noexcept
{
   #if JUCE_USE_SSE_INTRINSICS
    // Built in registers: lanes written one by one go through memory, and the load that gathers
    // them then waits for the writes, stalling the filters that follow.
    return Lanes::fromNative (_mm_setr_ps (lane0, lane1, 0.0f, 0.0f));
   #else
    Lanes lanes { 0.0f };
    lanes.set (0, lane0);
    lanes.set (1, lane1);
    return lanes;
   #endif
}
} // namespace doza
