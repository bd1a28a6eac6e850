#pragma once

#include <cmath>
#include <limits>

// Far above any real signal (+60 dBFS), and far enough below the float maximum that no filter
// or delay state of the engine and its stages can overflow from an input limited to it.
constexpr float maximumInputLevel = 1000.0f;

// Branch-free forms, so that the loops over the sixteen lines vectorise.

inline float finiteOrZero (float x) noexcept
{
    return std::abs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}

// juce::jlimit's rule: the lower bound wins, then the upper one, and a NaN stays a NaN.
inline float limit (float x, float lower, float upper) noexcept
{
    const auto raised = x < lower ? lower : x;
    return upper < raised ? upper : raised;
}
