#pragma once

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
