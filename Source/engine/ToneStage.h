#pragma once

#include "engine/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Tilts the wet signal's spectrum by the hue: per channel a low shelf, a high shelf and a fixed
// -1.5 dB peak at 9500 Hz in series. The shelf gains glide to their targets one step every 32
// samples, and the shelves are recomputed only once a gain has moved by 0.01 dB.
class ToneStage
{
    doza::Biquad lowShelfL, lowShelfR;
    doza::Biquad highShelfL, highShelfR;
    doza::Biquad peakL, peakR;

    // Glides of the shelf gains, in dB.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> highGainSmoother;

    // The corners and the gains the shelves were last computed with (not the targets). The high
    // corner follows the hue at once; the high shelves take it up at their next recomputation.
    float lowCornerHz = 250.0f;
    float lowGainDb = 0.0f;
    float highCornerHz = 8000.0f;
    float highGainDb = 0.0f;

    double sampleRate = 44100.0;

public:
    // Uses the sample rate only; snaps the glides to their targets and recomputes every filter.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears the filters' state; coefficients, gains and targets stay.
    void reset() noexcept;

    // Tone 0..1: below 0.5 lifts the lows and darkens above 1700 Hz, above 0.5 cuts the lows
    // and brightens above 4500 Hz.
    void setTone (float tone) noexcept;

    // One glide step, and new shelves when a gain has moved by 0.01 dB or more.
    void updateCoefficients() noexcept;

    // Filters channels 0 and 1 in place; a buffer with fewer than two channels is left alone.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // The gains and corner behind the current shelves, for inspection.
    float getLowGainDb() const noexcept { return lowGainDb; }
    float getHighGainDb() const noexcept { return highGainDb; }
    float getHighCornerHz() const noexcept { return highCornerHz; }

private:
    // Both shelf pairs from the corners and the gains they are computed with.
    void computeShelves() noexcept;
};
