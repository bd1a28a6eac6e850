#pragma once

#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include "../engine/ReverbEngineProbe.h"
#include "../engine/StageSignals.h"
#include "../engine/ToneStageProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

// Read-only view of the processor's private state for the tests, plus probes that run the
// engine or the Cathedral stage on silence: an object that was cleared and has been fed only
// silence since gives zeros, one that still holds a tail does not. A probe changes the state it
// looks at, so it is the last thing a test does with that processor.
class ProcessorProbe
{
public:
    explicit ProcessorProbe (REDADEROAudioProcessor& p) : processor (p) {}

    int currentStyle() const { return processor.currentStyle; }
    float lastDecaySeconds() const { return processor.lastDecaySeconds; }
    float lastToneHue() const { return processor.lastToneHue; }
    float lastInfernoHue() const { return processor.lastInfernoHue; }
    float currentDepth() const { return processor.depthStage.getCurrentDepth(); }
    float toneHighCornerHz() const { return processor.toneStage.getHighCornerHz(); }
    float engineWidth() const { return ReverbEngineProbe (processor.reverbEngine).width(); }
    const juce::AudioBuffer<float>& dryBuffer() const { return processor.dryBuffer; }
    const juce::AudioBuffer<float>& scratchBuffer() const { return processor.scratchBuffer; }

    int nextStyle() const { return processor.nextStyle; }

    // Makes every switch take one sample, as without crossovers, until the next preparation.
    void switchInstantly()
    {
        processor.styleWetGain.setLength (0);
        processor.styleWetGain.snapTo (1.0f);
        auto& depthSwitch = processor.depthStageSwitch;
        depthSwitch.stageWeight.setLength (0);
        depthSwitch.fadingWeight.setLength (0);
        depthSwitch.stageWeight.snapTo (depthSwitch.stageIn ? 1.0f : 0.0f);
        depthSwitch.fadingWeight.snapTo (0.0f);
        ToneStageProbe::setCrossoverLength (processor.toneStage, 0);
    }

    bool engineRingsOn()
    {
        auto silence = makeSilence();
        processor.reverbEngine.process (silence);
        return holdsSignal (silence);
    }

    bool cathedralStageRingsOn()
    {
        auto silence = makeSilence();
        processor.cathedralStage.process (silence, 1.0f);
        return holdsSignal (silence);
    }

private:
    static juce::AudioBuffer<float> makeSilence()
    {
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        return silence;
    }

    static bool holdsSignal (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (channel, i) != 0.0f)
                    return true;
        return false;
    }

    REDADEROAudioProcessor& processor;
};

namespace testing_support
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The processor as a host sets it up: the bus layout first, then the preparation.
inline void prepare (REDADEROAudioProcessor& processor, int numInputs = 2, int numOutputs = 2,
                     int maximumBlockSize = blockSize)
{
    processor.setPlayConfigDetails (numInputs, numOutputs, sampleRate, maximumBlockSize);
    processor.prepareToPlay (sampleRate, maximumBlockSize);
}

inline juce::RangedAudioParameter& parameter (REDADEROAudioProcessor& processor, const char* id)
{
    return *processor.parameterState.getParameter (id);
}

// Sets a parameter's own (denormalised) value as a host would.
inline void setParameter (REDADEROAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

inline float rawValue (REDADEROAudioProcessor& processor, const char* id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

inline juce::AudioBuffer<float> makeSilence (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    return buffer;
}

inline void process (REDADEROAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Feeds blocks of noise, enough to fill the engine's lines and finish any parameter glide.
inline void feedNoise (REDADEROAudioProcessor& processor, int numBlocks, unsigned seed = 1)
{
    for (int block = 0; block < numBlocks; ++block)
    {
        auto buffer = stage_test::noise (2, blockSize, 0.5f, seed + static_cast<unsigned> (block));
        process (processor, buffer);
    }
}

inline std::vector<float> samplesOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* data = buffer.getReadPointer (channel);
    return { data, data + buffer.getNumSamples() };
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}
} // namespace testing_support
