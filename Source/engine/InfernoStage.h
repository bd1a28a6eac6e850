#pragma once

#include "engine/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The saturation of the Inferno style: an envelope-dependent drive into limits that narrow as
// the drive rises and that the tone tilts into asymmetry, a tone-set low and high shelf, and a
// smoothed output gain. One envelope, one pair of shelves and one pair of glides serve every
// channel in turn, so channel 1 continues from the state channel 0 left.
class InfernoStage
{
    // What prepare aims the glides at; process takes its own targets.
    float drive = 4.0f;
    float outputGainDb = 0.0f;
    float tone = 0.5f; // 0 dark, 0.5 neutral, 1 bright

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother; // dB

    float envelope = 0.0f;

    doza::Biquad lowShelf;  // 500 Hz
    doza::Biquad highShelf; // 2000 Hz

    double sampleRate = 48000.0;

public:
    // Uses the sample rate; aims the glides at drive and outputGainDb and recomputes the shelves.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Snaps both glides to their targets and clears the shelves and the envelope.
    void reset() noexcept;

    // Tone 0..1, clamped; recomputes the shelves.
    void setTone (float newTone) noexcept;

    void updateFilters() noexcept;

    // One sample of the saturator at drive dr; advances the envelope.
    float processSample (float x, float dr) noexcept;

    // Processes every channel in place, each glide advancing one step per sample of every
    // channel. Output samples are finite and within -2..2.
    void process (juce::AudioBuffer<float>& buffer, float newDrive, float newOutputGainDb) noexcept;

    // The glides' current values, for inspection.
    float getCurrentDrive() const noexcept { return driveSmoother.getCurrentValue(); }
    float getCurrentOutputGainDb() const noexcept { return outputGainSmoother.getCurrentValue(); }

private:
    // Restarts a non-finite envelope from 0 and clears shelves whose state is non-finite.
    void recoverFromNonFinite() noexcept;
};
