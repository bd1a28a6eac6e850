/*
 * Turns the plug-in's build settings and a processor's answers into the fixed-size records that a
 * host reads at registration. Names and texts are cut to fit their arrays, and each supported
 * layout becomes one component until the component array is full. The ids written into the
 * components come from the same function that hasPlugInId uses, so an id given out at registration
 * can later be matched to its layout when an instance is created.
 */
#include "AaxRegistration.h"

#include "AaxMainLayouts.h"

namespace doza::aax
{
namespace
{
template <size_t capacity>
void copyText (char (&destination)[capacity], const juce::String& text)
{
    // The capacity is deduced from the array and includes the terminating null: a 64-byte field
    // holds at most 63 bytes of UTF-8, and longer text is cut.
    text.copyToUTF8 (destination, capacity);
}

// JUCE files meters under parameter categories whose upper half is 2.
bool isMeter (const juce::AudioProcessorParameter& parameter)
{
    // A category of 0x20001 is masked to 0x20000 and shifted down to 2, so it counts as a meter; a
    // generic parameter, category 0, gives 0.
    return ((static_cast<unsigned> (parameter.getCategory()) & 0xffff0000u) >> 16) == 2;
}
} // namespace

AaxRegistration AaxRegistration::describe (const juce::AudioProcessor& processor)
{
    AaxRegistration registration;
    auto& effect = registration.effect;

    copyText (effect.effectId, JUCE_STRINGIFY (JucePlugin_AAXIdentifier));
    copyText (effect.manufacturerName, JucePlugin_Manufacturer);
    // The description first, then the name, as JUCE's client adds them.
    copyText (effect.packageNames[0], JucePlugin_Desc);
    copyText (effect.packageNames[1], JucePlugin_Name);
    effect.numPackageNames = 2;
    effect.packageVersion = JucePlugin_VersionCode;

    // The plug-in's own name goes in front, so it survives as the first display name when an
    // alternate repeats it. Names that differ only in case are both kept.
    auto names = processor.getAlternateDisplayNames();
    names.insert (0, JucePlugin_Name);
    names.removeDuplicates (false);

    // The count serves as the write index too; names beyond DOZA_AAX_MAX_NAMES are dropped
    // silently.
    for (const auto& name : names)
        if (effect.numDisplayNames < DOZA_AAX_MAX_NAMES)
            copyText (effect.displayNames[effect.numDisplayNames++], name);

    effect.category = JucePlugin_AAXCategory;

    // Meters do not depend on the layout, so they are counted once for all components.
    const auto numMeters = countMeters (processor);

    // Components keep the order of the layouts, and their position is the index that
    // ACFRegisterComponent takes. Layouts past DOZA_AAX_MAX_COMPONENTS are left out.
    for (const auto& layout : AaxMainLayouts::supportedBy (processor))
        if (effect.numComponents < DOZA_AAX_MAX_COMPONENTS)
            registration.components[(size_t) effect.numComponents++] = describeComponent (processor, layout, numMeters);

    return registration;
}

bool AaxRegistration::hasPlugInId (const juce::AudioProcessor& processor,
                                   const juce::AudioProcessor::BusesLayout& layout,
                                   uint32_t plugInId)
{
    // Either id selects the layout, so a native and an AudioSuite request for the same formats
    // lead to the same configuration.
    return plugInIdOf (processor, layout, false) == plugInId || plugInIdOf (processor, layout, true) == plugInId;
}

uint32_t AaxRegistration::plugInIdOf (const juce::AudioProcessor& processor,
                                      const juce::AudioProcessor::BusesLayout& layout,
                                      bool forAudioSuite)
{
    // Only the main channel sets enter the id; layouts that differ just in their other buses would
    // share it.
    return static_cast<uint32_t> (processor.getAAXPluginIDForMainBusConfig (layout.getMainInputChannelSet(),
                                                                           layout.getMainOutputChannelSet(),
                                                                           forAudioSuite));
}

int AaxRegistration::countMeters (const juce::AudioProcessor& processor)
{
    int numMeters = 0;

    for (const auto* parameter : processor.getParameters())
        if (isMeter (*parameter))
            ++numMeters;

    return numMeters;
}

DozaAaxComponentDescription AaxRegistration::describeComponent (const juce::AudioProcessor& processor,
                                                                const juce::AudioProcessor::BusesLayout& layout,
                                                                int numMeters)
{
    DozaAaxComponentDescription component {};
    component.manufacturerId = JucePlugin_AAXManufacturerCode;
    component.productId = JucePlugin_AAXProductId;
    component.nativePlugInId = plugInIdOf (processor, layout, false);
    component.audioSuitePlugInId = plugInIdOf (processor, layout, true);
    component.inputChannels = layout.getMainInputChannelSet().size();
    component.outputChannels = layout.getMainOutputChannelSet().size();
    component.canBypass = JucePlugin_AAXDisableBypass ? 0 : 1;
    component.usesOwnGui = processor.hasEditor() ? 1 : 0;
    component.numMeters = numMeters;
    component.hasSideChainInput = layout.getChannelSet (true, 1) == juce::AudioChannelSet::mono() ? 1 : 0;
    component.supportsMultiMono = JucePlugin_AAXDisableMultiMono ? 0 : 1;
    return component;
}
} // namespace doza::aax
