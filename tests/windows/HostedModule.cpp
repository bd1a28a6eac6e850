#include "HostedModule.h"

HostedModule::HostedModule()
{
    // JUCE 7's Windows host wants the DLL inside the bundle rather than the bundle itself.
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::String (DOZA_WINDOWS_MODULE_FILE));

    if (types.isEmpty())
        return;

    juce::String error;
    instance = format.createInstanceFromDescription (*types.getFirst(), 48000.0, 512, error);
}

juce::AudioProcessorParameter* HostedModule::parameterWithId (const juce::String& vst3Id) const
{
    for (auto* parameter : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == vst3Id)
                return parameter;

    return nullptr;
}
