#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The state block as a host saves and restores it, shared by the state tests and the fuzzer.
namespace state_blocks
{
inline juce::MemoryBlock save (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
} // namespace state_blocks
