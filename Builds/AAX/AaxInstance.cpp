/*
 * Runs one JUCE processor for a host, from the choice of its bus layout to rendering and saved
 * state. The create function finds the layout whose id the host asked for and hands the configured
 * processor to a new instance, which owns it. Both prepare and an unusually long block in process
 * go through prepareFor, which keeps the sample rate and the largest block size seen. State is
 * saved in two steps, measureChunk and then takeMeasuredChunk, that share one memory block.
 */
#include "AaxInstance.h"

#include "AaxMainLayouts.h"
#include "AaxRegistration.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <cstring>

namespace doza::aax
{
std::unique_ptr<AaxInstance> AaxInstance::create (uint32_t plugInId)
{
    // The processor needs JUCE's message manager from its constructor on.
    const juce::ScopedJuceInitialiser_GUI juceLibraryForCreation;
    auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);

    for (const auto& layout : AaxMainLayouts::supportedBy (*processor))
    {
        // The channel pointers are fixed for the two-channel layouts that the effect offers.
        if (layout.getMainInputChannelSet().size() > 2 || layout.getMainOutputChannelSet().size() > 2)
            continue;

        // The layout is applied only once its id matches; if the processor refuses it, the search
        // goes on. The new instance starts its own JUCE initialiser before the local one ends, so
        // JUCE never shuts down in between.
        if (AaxRegistration::hasPlugInId (*processor, layout, plugInId) && processor->setBusesLayout (layout))
            return std::unique_ptr<AaxInstance> (new AaxInstance (std::move (processor)));
    }

    return nullptr;
}

AaxInstance::AaxInstance (std::unique_ptr<juce::AudioProcessor> processorForLayout)
    : processor (std::move (processorForLayout))
{
}

AaxInstance::~AaxInstance()
{
    if (prepared)
        processor->releaseResources();
}

void AaxInstance::prepare (double newSampleRate)
{
    if (prepared)
        processor->releaseResources();

    // The last block may be shorter than the maximum, but prepareFor never goes below the maximum:
    // after a block of 512 it still prepares for at least 1024.
    prepareFor (newSampleRate, lastBlockSize);
    prepared = true;
}

void AaxInstance::process (const float* const* inputs, float* const* outputs, int numSamples, bool masterBypass)
{
    const auto numInputs = processor->getTotalNumInputChannels();
    const auto numOutputs = processor->getTotalNumOutputChannels();

    // JUCE's suspendProcessing takes this same lock, so the suspended state cannot change between
    // the check and the end of the block.
    const juce::ScopedLock lock (processor->getCallbackLock());

    if (processor->isSuspended())
    {
        for (int i = 0; i < numOutputs; ++i)
            juce::FloatVectorOperations::clear (outputs[i], numSamples);

        return;
    }

    // The processor works in place on the outputs, which start as the inputs and silence.
    for (int i = 0; i < numOutputs; ++i)
    {
        channels[(size_t) i] = outputs[i];

        if (i >= numInputs)
            juce::FloatVectorOperations::clear (outputs[i], numSamples);
        else if (outputs[i] != inputs[i])
            std::memcpy (outputs[i], inputs[i], (size_t) numSamples * sizeof (float));
    }

    // A block of 512 after one of 1024 only announces the new size. One of 2048 exceeds the
    // initial maximum of 1024, so the processor is prepared again and the maximum stays at 2048.
    if (numSamples != lastBlockSize)
    {
        lastBlockSize = numSamples;
        processor->setRateAndBufferSizeDetails (sampleRate, lastBlockSize);

        // Allocates on the audio thread, as JUCE's client does: rare, and better than dropping the block.
        if (numSamples > maximumBlockSize)
            prepareFor (sampleRate, numSamples);
    }

    // The buffer refers to the host's output memory without owning it, so what the processor
    // writes is already in place.
    juce::AudioBuffer<float> buffer (channels.data(), numOutputs, numSamples);
    midi.clear();

    if (masterBypass && processor->getBypassParameter() == nullptr)
        processor->processBlockBypassed (buffer, midi);
    else
        processor->processBlock (buffer, midi);
}

uint32_t AaxInstance::measureChunk()
{
    // The bytes are kept, not just their size, so the chunk handed over matches the measured size
    // even if parameters change in between.
    chunk.reset();
    processor->getStateInformation (chunk);
    chunkMeasured = true;
    return static_cast<uint32_t> (chunk.getSize());
}

const juce::MemoryBlock* AaxInstance::takeMeasuredChunk()
{
    // Each measurement can be taken once. The pointer refers to the member, whose contents the
    // next measureChunk replaces.
    if (! std::exchange (chunkMeasured, false))
        return nullptr;

    return &chunk;
}

void AaxInstance::restoreChunk (const void* data, int size)
{
    processor->setStateInformation (data, size);
}

void AaxInstance::prepareFor (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    maximumBlockSize = juce::jmax (maximumBlockSize, blockSize);
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
}
} // namespace doza::aax
