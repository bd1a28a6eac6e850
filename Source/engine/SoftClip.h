#pragma once

#include <juce_core/juce_core.h>

// A cubic soft clipper, odd and continuous at its knees at -3 and +3, which reach -1 and +1.
inline float softClip (float x) noexcept
{
    if (x < -3.0f)
        return -1.0f;
    if (x > 3.0f)
        return 1.0f;

    // Just inside the knees single-precision rounding lifts the curve one step past +-1; the
    // limit keeps the output within its range (and a NaN a NaN).
    const auto y = ((x * x + 27.0f) * x) / (x * x * 9.0f + 27.0f);
    return y < -1.0f ? -1.0f : (1.0f < y ? 1.0f : y);
}

// softClip of `count` values in place, four at a time where they allow: the same choices, the
// limit as max and min (a bound wins only where strictly beyond, so a NaN stays a NaN), and the
// same arithmetic in every lane.
inline void softClipInPlace (float* values, int count) noexcept
{
    int i = 0;
   #if JUCE_USE_SSE_INTRINSICS
    const auto three = _mm_set1_ps (3.0f), minusThree = _mm_set1_ps (-3.0f);
    const auto one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
    const auto twentySeven = _mm_set1_ps (27.0f), nine = _mm_set1_ps (9.0f);
    for (; i + 4 <= count; i += 4)
    {
        const auto x = _mm_loadu_ps (values + i);
        const auto square = _mm_mul_ps (x, x);
        const auto y = _mm_div_ps (_mm_mul_ps (_mm_add_ps (square, twentySeven), x),
                                   _mm_add_ps (_mm_mul_ps (square, nine), twentySeven));
        auto clipped = _mm_min_ps (one, _mm_max_ps (minusOne, y));

        const auto below = _mm_cmplt_ps (x, minusThree), above = _mm_cmpgt_ps (x, three);
        clipped = _mm_or_ps (_mm_and_ps (below, minusOne), _mm_andnot_ps (below, clipped));
        clipped = _mm_or_ps (_mm_and_ps (above, one), _mm_andnot_ps (above, clipped));
        _mm_storeu_ps (values + i, clipped);
    }
   #endif
    for (; i < count; ++i)
        values[i] = softClip (values[i]);
}
