#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace doza
{
// Equality within float tolerance: an absolute tolerance of the smallest normal float and a
// relative one of one epsilon, exact for non-finite values.
inline bool nearlyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// Hands a new target to a linear smoother. JUCE 7 restarts the glide for any target that is not
// exactly the current one; a target within float tolerance of it must leave the glide alone, so
// that rounding noise in the caller's value does not stretch a running ramp.
inline void setSmoothedTarget (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& smoother,
                               float target) noexcept
{
    if (! nearlyEqual (target, smoother.getTargetValue()))
        smoother.setTargetValue (target);
}
} // namespace doza
