#pragma once

#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The parameters' raw values as the audio thread reads them, looked up by id once so that no
// block searches the tree. A pointer is null when the tree has no such parameter.
struct RawParameterValues
{
    std::atomic<float>* style = nullptr;
    std::atomic<float>* depth = nullptr;
    std::atomic<float>* hue = nullptr;
    std::atomic<float>* expanse = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* infernoDrive = nullptr;

    explicit RawParameterValues (const juce::AudioProcessorValueTreeState& tree)
        : style (tree.getRawParameterValue (ParameterIds::style)),
          depth (tree.getRawParameterValue (ParameterIds::depth)),
          hue (tree.getRawParameterValue (ParameterIds::hue)),
          expanse (tree.getRawParameterValue (ParameterIds::expanse)),
          mix (tree.getRawParameterValue (ParameterIds::mix)),
          infernoDrive (tree.getRawParameterValue (ParameterIds::infernoDrive))
    {
    }

    // The five that every block needs; without them a block passes through unprocessed.
    bool hasBlockParameters() const noexcept
    {
        return style != nullptr && depth != nullptr && hue != nullptr && expanse != nullptr && mix != nullptr;
    }
};
