#pragma once

#include "engine/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Widens the wet signal by the depth ("Immerse"): three bands split at 200 Hz and 2000 Hz, each
// band's side raised by its own share of the depth, the bands summed back.
class DepthStage
{
    doza::Biquad lowPass200L, lowPass200R;     // the low band
    doza::Biquad highPass200L, highPass200R;   // everything above it, feeding the next split
    doza::Biquad lowPass2000L, lowPass2000R;   // the middle band
    doza::Biquad highPass2000L, highPass2000R; // the high band

    // The depth, 0..1, gliding over 100 ms to the last value handed to process.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSmoother;

    double sampleRate = 44100.0;

public:
    // Uses the sample rate only.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears the filters' state and snaps the depth glide to its target.
    void reset() noexcept;

    // Processes channels 0 and 1 in place. Mono or empty buffers and depths below 0.001 are left
    // alone, and so is the stage's own state, which resumes where it stood.
    void process (juce::AudioBuffer<float>& buffer, float depth) noexcept;

    // The smoothed depth in use, for inspection.
    float getCurrentDepth() const noexcept { return depthSmoother.getCurrentValue(); }
};
