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

// Two sections side by side in lanes 0 and 1, coefficients and states; lanes 2 and 3 pass
// nothing. Each lane then steps as its own section would.
inline BiquadLanes pairOfSections (const Biquad& lane0, const Biquad& lane1) noexcept
{
    BiquadLanes pair;
    pair.b0 = pairOfLanes (lane0.b0, lane1.b0);
    pair.b1 = pairOfLanes (lane0.b1, lane1.b1);
    pair.b2 = pairOfLanes (lane0.b2, lane1.b2);
    pair.a1 = pairOfLanes (lane0.a1, lane1.a1);
    pair.a2 = pairOfLanes (lane0.a2, lane1.a2);
    pair.s1 = pairOfLanes (lane0.s1, lane1.s1);
    pair.s2 = pairOfLanes (lane0.s2, lane1.s2);
    return pair;
}

// The states of a pair back into the two sections it was made from.
inline void storeStates (const BiquadLanes& pair, Biquad& lane0, Biquad& lane1) noexcept
{
    lane0.s1 = pair.s1.get (0);
    lane0.s2 = pair.s2.get (0);
    lane1.s1 = pair.s1.get (1);
    lane1.s2 = pair.s2.get (1);
}
} // namespace doza
