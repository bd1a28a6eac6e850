#include "processor/Parameters.h"

namespace Parameters
{
juce::String depthText (float value, int)
{
    if (value < 0.25f)
        return "Here";
    return value > 0.75f ? "Beyond" : "There";
}

juce::String hueText (float value, int)
{
    if (value < 0.45f)
        return "Dark";
    return value > 0.55f ? "Bright" : "Neutral";
}

juce::String expanseText (float value, int)
{
    return juce::String (decaySecondsForExpanse (value), 1) + "s";
}

juce::String mixText (float value, int)
{
    // Truncated, not rounded: the grid value 0.1 is stored just below 0.1 and reads 9 %.
    return juce::String (static_cast<int> (value * 100.0f)) + "%";
}
} // namespace Parameters
