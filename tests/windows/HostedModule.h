#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The cross-built module loaded through JUCE's VST 3 host, as a Windows host would load it.
class HostedModule
{
public:
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    // Loads the module's effect; instance stays empty when that fails.
    HostedModule();

    // The parameter with this VST 3 id (decimal), or nullptr.
    juce::AudioProcessorParameter* parameterWithId (const juce::String& vst3Id) const;
};
