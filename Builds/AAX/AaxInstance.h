#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace doza::aax
{
// One plug-in instance as an AAX host drives it: the processor under one main-bus layout,
// prepared for AAX's longest buffer and again for any longer block, bypassed by the host's
// master bypass, its state kept as the chunk of type 'juce'.
class AaxInstance
{
public:
    // AAX hands over at most 1024 samples; preparing for that covers every ordinary block.
    static constexpr int longestAaxBuffer = 1024;

private:
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    std::unique_ptr<juce::AudioProcessor> processor;
    double sampleRate = 44100.0;
    int lastBlockSize = longestAaxBuffer;
    int maximumBlockSize = longestAaxBuffer;
    bool prepared = false;
    std::array<float*, 2> channels {};
    juce::MidiBuffer midi;
    juce::MemoryBlock chunk;
    bool chunkMeasured = false;

public:
    // The instance of the component with this native or AudioSuite plug-in id, or null.
    static std::unique_ptr<AaxInstance> create (uint32_t plugInId);

    ~AaxInstance();

    void prepare (double newSampleRate);
    void process (const float* const* inputs, float* const* outputs, int numSamples, bool masterBypass);

    uint32_t measureChunk();
    const juce::MemoryBlock* takeMeasuredChunk();
    void restoreChunk (const void* data, int size);

private:
    explicit AaxInstance (std::unique_ptr<juce::AudioProcessor> processorForLayout);

    void prepareFor (double newSampleRate, int blockSize);

    JUCE_DECLARE_NON_COPYABLE (AaxInstance)
};
} // namespace doza::aax
