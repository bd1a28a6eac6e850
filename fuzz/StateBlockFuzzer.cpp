// Hands any bytes to setStateInformation, as a host restoring a damaged or hostile project does.
// Whatever the bytes, nothing crashes, leaks or grows without bound (the sanitizers and libFuzzer
// watch), every parameter keeps a finite value in its range, a block that is refused or not a
// "Parameters" tree changes nothing, and the state that results saves and restores unchanged.

#include "FuzzerCheck.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlockScreen.h"

#include "../tests/processor/StateBlocks.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
struct Instance
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    REDADEROAudioProcessor processor;
    juce::MemoryBlock reference; // the state that each input starts from

    Instance()
    {
        // Away from the defaults, so that a block that wrongly resets a parameter shows.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (0.7f);
        processor.getStateInformation (reference);
    }

    juce::MemoryBlock save() { return state_blocks::save (processor); }
    void restore (const juce::MemoryBlock& block) { state_blocks::restore (processor, block); }
};

Instance* instance = nullptr;

bool isReadAsParameters (const std::uint8_t* data, int size)
{
    if (! StateBlockScreen::admits (data, size))
        return false;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, size);
    return xml != nullptr && xml->hasTagName ("Parameters");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    instance = new Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    auto& processor = instance->processor;
    instance->restore (instance->reference);

    const auto sizeInBytes = static_cast<int> (size);
    processor.setStateInformation (data, sizeInBytes);

    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = *static_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = processor.parameterState.getRawParameterValue (ranged.getParameterID())->load();
        const auto& range = ranged.getNormalisableRange();
        check (std::isfinite (value) && value >= range.start && value <= range.end, "a parameter is finite and in range");
    }

    const auto state = instance->save();
    if (! isReadAsParameters (data, sizeInBytes))
        check (state == instance->reference, "a refused or foreign block changes nothing");

    instance->restore (state);
    check (instance->save() == state, "the resulting state saves and restores unchanged");
    return 0;
}
