#pragma once

#include <juce_core/juce_core.h>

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

// The value that a text typed into a host's field stands for: its leading number as JUCE reads
// it, limited to the range. A text that gives no finite number ("abc", "", "nan", "inf") stands
// for the default, since JUCE would pass a NaN on to the host as the parameter's position.
float valueFromText (const juce::String& text, float rangeStart, float rangeEnd, float defaultValue);

// 5 s at 0, 30 s at 1.
inline float decaySecondsForExpanse (float expanse) noexcept { return expanse * 25.0f + 5.0f; }
} // namespace Parameters
