#pragma once

#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// One parameter's raw value as the audio thread reads it, looked up by id once so that no block
// searches the tree. JUCE passes a host's NaN position straight through to the value, and one
// such value would reach the engine or ride the mix ramp for a second, so a value that is not a
// finite number reads as the parameter's default.
class RawParameterValue
{
public:
    RawParameterValue (const juce::AudioProcessorValueTreeState& tree, const char* id)
        : value (tree.getRawParameterValue (id))
    {
        if (const auto* parameter = tree.getParameter (id))
            defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // False when the tree has no such parameter.
    bool exists() const noexcept { return value != nullptr; }

    float load() const noexcept
    {
        const auto current = value->load();
        return std::isfinite (current) ? current : defaultValue;
    }

private:
    std::atomic<float>* value = nullptr;
    float defaultValue = 0.0f;
};

// The raw values of the six parameters.
struct RawParameterValues
{
    RawParameterValue style;
    RawParameterValue depth;
    RawParameterValue hue;
    RawParameterValue expanse;
    RawParameterValue mix;
    RawParameterValue infernoDrive;

    explicit RawParameterValues (const juce::AudioProcessorValueTreeState& tree)
        : style (tree, ParameterIds::style),
          depth (tree, ParameterIds::depth),
          hue (tree, ParameterIds::hue),
          expanse (tree, ParameterIds::expanse),
          mix (tree, ParameterIds::mix),
          infernoDrive (tree, ParameterIds::infernoDrive)
    {
    }

    // The five that every block needs; without them a block passes through unprocessed.
    bool hasBlockParameters() const noexcept
    {
        return style.exists() && depth.exists() && hue.exists() && expanse.exists() && mix.exists();
    }
};
