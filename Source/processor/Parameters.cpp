#include "processor/Parameters.h"

#include <cmath>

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

std::optional<double> finiteNumberIn (const juce::String& text)
{
    // Any exponent of the text, looked for wherever it stands; leading zeros do not count.
    for (auto position = text.getCharPointer(); ! position.isEmpty();)
    {
        if (const auto c = position.getAndAdvance(); c != 'e' && c != 'E')
            continue;

        if (*position == '+' || *position == '-')
            ++position;
        while (*position == '0')
            ++position;

        int digits = 0;
        for (; position.isDigit(); ++position)
            if (++digits > 9)
                return std::nullopt;
    }

    auto position = text.getCharPointer();
    const auto start = position;
    const auto number = juce::CharacterFunctions::readDoubleValue (position);

    // JUCE reads "abc" and "" as 0 without taking a digit.
    if (! std::isfinite (number) || ! juce::String (start, position).containsAnyOf ("0123456789"))
        return std::nullopt;

    return number;
}

float valueFromText (const juce::String& text, float rangeStart, float rangeEnd, float defaultValue)
{
    const auto number = finiteNumberIn (text);
    if (! number.has_value())
        return defaultValue;

    // Limited before narrowing: 1e40 is a finite double but no float.
    return static_cast<float> (juce::jlimit (static_cast<double> (rangeStart), static_cast<double> (rangeEnd), *number));
}
} // namespace Parameters
