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

// A section whose every coefficient and state is `combine` of the two sections' own.
template <typename Section, typename Combine>
BiquadLanes combineSections (const Section& a, const Section& b, Combine&& combine) noexcept
{
    BiquadLanes combined;
    combined.b0 = combine (a.b0, b.b0);
    combined.b1 = combine (a.b1, b.b1);
    combined.b2 = combine (a.b2, b.b2);
    combined.a1 = combine (a.a1, b.a1);
    combined.a2 = combine (a.a2, b.a2);
    combined.s1 = combine (a.s1, b.s1);
    combined.s2 = combine (a.s2, b.s2);
    return combined;
}

// Two sections side by side in lanes 0 and 1, coefficients and states; lanes 2 and 3 pass
// nothing. Each lane then steps as its own section would.
inline BiquadLanes pairOfSections (const Biquad& lane0, const Biquad& lane1) noexcept
{
    return combineSections (lane0, lane1, pairOfLanes);
}

// Two paired sections stacked in one register: `low`'s lanes 0 and 1 in lanes 0 and 1, `high`'s
// lanes 0 and 1 in lanes 2 and 3, coefficients and states. Each lane then steps exactly as its
// own section would, so two pairs that take their samples at the same time run as one.
inline BiquadLanes stackSections (const BiquadLanes& low, const BiquadLanes& high) noexcept
{
    return combineSections (low, high, [] (Lanes a, Lanes b)
    {
        a.set (2, b.get (0));
        a.set (3, b.get (1));
        return a;
    });
}

// The states of a stack back into the two pairs it was made from; their lanes 2 and 3 keep theirs.
inline void unstackStates (const BiquadLanes& stack, BiquadLanes& low, BiquadLanes& high) noexcept
{
    for (size_t lane = 0; lane < 2; ++lane)
    {
        low.s1.set (lane, stack.s1.get (lane));
        low.s2.set (lane, stack.s2.get (lane));
        high.s1.set (lane, stack.s1.get (lane + 2));
        high.s2.set (lane, stack.s2.get (lane + 2));
    }
}

// second (first (input (i))) into output (i, ...) for `count` samples, each value a pair in lanes
// 0 and 1, as the plain form does. Where SSE serves, the two run as a pipeline in one register:
// the first in lanes 0 and 1, the second in lanes 2 and 3 a sample behind, so that one step
// does the work of two. Each lane steps exactly as its own section; at the ends a lane with no
// sample to take keeps its state.
template <typename Input, typename Output>
void filterInSeries (BiquadLanes& first, BiquadLanes& second, int count, Input&& input, Output&& output) noexcept
{
   #if JUCE_USE_SSE_INTRINSICS
    if (count <= 0)
        return;

    // (a0, a1, b0, b1), (a0, a1, b2, b3) and (a2, a3, a2, a3).
    const auto lowHalves = [] (Lanes a, Lanes b) { return Lanes::fromNative (_mm_movelh_ps (a.value, b.value)); };
    const auto keepHigh = [] (Lanes a, Lanes b) { return Lanes::fromNative (_mm_shuffle_ps (a.value, b.value, _MM_SHUFFLE (3, 2, 1, 0))); };
    const auto highHalf = [] (Lanes a) { return Lanes::fromNative (_mm_movehl_ps (a.value, a.value)); };

    auto both = stackSections (first, second);

    // The first sample: the second section waits.
    auto state1 = both.s1, state2 = both.s2;
    auto carried = both.processSample (input (0));
    both.s1 = keepHigh (both.s1, state1);
    both.s2 = keepHigh (both.s2, state2);

    for (int i = 1; i < count; ++i)
    {
        const auto y = both.processSample (lowHalves (input (i), carried));
        output (i - 1, highHalf (y));
        carried = y;
    }

    // The last sample through the second section: the first waits.
    state1 = both.s1;
    state2 = both.s2;
    output (count - 1, highHalf (both.processSample (lowHalves (Lanes (0.0f), carried))));
    both.s1 = keepHigh (state1, both.s1);
    both.s2 = keepHigh (state2, both.s2);

    unstackStates (both, first, second);
   #else
    for (int i = 0; i < count; ++i)
        output (i, second.processSample (first.processSample (input (i))));
   #endif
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
