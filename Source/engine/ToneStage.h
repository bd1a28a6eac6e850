#pragma once

#include "engine/Biquad.h"
#include "engine/SwitchFade.h"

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

    // New coefficients with another corner would meet state built by the old ones and click.
    // So while the corner changes, the old high shelves (and a copy of the peaks after them) run
    // on beside the new ones for a few milliseconds, and the output crosses over to the new
    // ones, which alone are what the stage is without the crossover.
    doza::Biquad fadingHighShelfL, fadingHighShelfR;
    doza::Biquad fadingPeakL, fadingPeakR;
    float shelfCornerHz = 8000.0f;  // the corner behind highShelfL and highShelfR
    float fadingCornerHz = 8000.0f; // the corner behind the fading shelves
    // The new shelves start with a transient of their own (the old state under new
    // coefficients), so they stay silent for the first quarter of the crossover, and the
    // linear crossfade takes the rest.
    int cornerCrossoverHold = 0;      // samples left before the crossfade
    int cornerCrossoverHoldLength = 0;
    doza::LinearRamp cornerCrossover; // weight of the new shelves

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

    // The shelves with the corner in use go on fading out beside the new ones.
    void beginCornerCrossover() noexcept;

    // The crossover's samples of [start, end) of a step, with the old and new chains side by side.
    int processCrossover (float* left, float* right, int start, int end) noexcept;

    // Tests shorten the crossover (to nothing, for the stage without it).
    friend struct ToneStageProbe;
};
