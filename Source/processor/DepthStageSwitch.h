#pragma once

#include "engine/DepthStage.h"
#include "engine/SwitchFade.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Takes the depth stage into the wet path while the depth is above 0.001 and out of it
// otherwise, crossing over between the two paths in a few milliseconds: even at the smallest
// depth the stage is far from transparent, so a switch in one sample clicks. Once a crossover
// has run, the output is exactly the stage's, or the untouched signal.
class DepthStageSwitch
{
    // The stage as it stood when it was switched out, running on for the crossover while the
    // stage itself stands still, as it does whenever it is out.
    DepthStage fadingStage;
    float fadingDepth = 0.0f;

    // The crossover's share of a block: the stage's input, and the fading stage's output.
    juce::AudioBuffer<float> stageInput;
    juce::AudioBuffer<float> fadingOutput;

    doza::LinearRamp stageWeight;  // of the stage, while it is in
    doza::LinearRamp fadingWeight; // of the fading stage

    bool stageIn = false;
    bool decided = false; // the first block after a preparation switches without a crossover
    float lastDepth = 0.0f;

public:
    // Makes the crossover's buffers; no block takes memory after it.
    void prepare (double sampleRate);

    // Processes channels 0 and 1 of the buffer by the stage, or leaves them, or crosses over.
    void process (DepthStage& stage, juce::AudioBuffer<float>& buffer, float depth) noexcept;

private:
    void follow (const DepthStage& stage, bool in) noexcept;
    void crossOver (DepthStage& stage, juce::AudioBuffer<float>& buffer, int numSamples, float depth) noexcept;

    friend class ProcessorProbe; // tests shorten the crossover (to nothing, for the switch in one sample)
};
