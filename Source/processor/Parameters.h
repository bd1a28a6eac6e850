#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the parameters' values mean outside the parameter tree: the texts under which hosts show
// the four 0-to-1 parameters, and the decay time that "expanse" stands for.
namespace Parameters
{
// Each text function takes the parameter's own value, already clamped and snapped by JUCE. The
// texts are short, so the host's maximum length is not used.
juce::String depthText (float value, int maximumLength);
juce::String hueText (float value, int maximumLength);
juce::String expanseText (float value, int maximumLength);
juce::String mixText (float value, int maximumLength);

// The leading number of a text as JUCE reads it, or nothing when the text gives no finite
// number ("abc", "", "nan", "inf"). JUCE 7.0.5's reader overflows an int on an exponent of ten
// or more digits, which is undefined, so such a text gives nothing and never reaches it.
std::optional<double> finiteNumberIn (const juce::String& text);

// The value that a text typed into a host's field stands for: its finite number limited to the
// range, or else the default, since JUCE would pass a NaN on to the host as the position.
float valueFromText (const juce::String& text, float rangeStart, float rangeEnd, float defaultValue);

// 5 s at 0, 30 s at 1.
inline float decaySecondsForExpanse (float expanse) noexcept { return expanse * 25.0f + 5.0f; }
} // namespace Parameters
