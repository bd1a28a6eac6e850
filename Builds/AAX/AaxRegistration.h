#pragma once

#include "DozaAaxModule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace doza::aax
{
// What an AAX host learns of the effect when it registers the module: the names, the category
// and one component for each supported pair of main stem formats, read from a processor.
class AaxRegistration
{
public:
    DozaAaxEffectDescription effect {};
    std::array<DozaAaxComponentDescription, DOZA_AAX_MAX_COMPONENTS> components {};

    // Reads a processor that has been created for AAX and not prepared.
    static AaxRegistration describe (const juce::AudioProcessor& processor);

    // The native and AudioSuite plug-in ids of a layout: JUCE's scheme unless the processor has its own.
    static bool hasPlugInId (const juce::AudioProcessor& processor,
                             const juce::AudioProcessor::BusesLayout& layout,
                             uint32_t plugInId);

private:
    static uint32_t plugInIdOf (const juce::AudioProcessor& processor,
                                const juce::AudioProcessor::BusesLayout& layout,
                                bool forAudioSuite);
    static int countMeters (const juce::AudioProcessor& processor);
    static DozaAaxComponentDescription describeComponent (const juce::AudioProcessor& processor,
                                                          const juce::AudioProcessor::BusesLayout& layout,
                                                          int numMeters);
};
} // namespace doza::aax
