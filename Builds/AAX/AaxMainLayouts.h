#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace doza::aax
{
// The main-bus layouts under which an AAX host may run the processor, in the order in which
// JUCE's AAX client offers them: every pair of the stem formats that a host without feature
// information supports, inputs outer, outputs inner, side-chain and aux buses switched off.
class AaxMainLayouts
{
public:
    static std::vector<juce::AudioProcessor::BusesLayout> supportedBy (const juce::AudioProcessor& processor);

private:
    static bool fullLayoutFor (const juce::AudioProcessor& processor,
                               const juce::AudioChannelSet& input,
                               const juce::AudioChannelSet& output,
                               juce::AudioProcessor::BusesLayout& layout);
};
} // namespace doza::aax
