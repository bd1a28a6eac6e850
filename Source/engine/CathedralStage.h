#pragma once

#include "engine/Biquad.h"
#include "engine/LinearDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The extra layer of the Cathedral style, made from the wet signal: four granular voices one and
// two octaves down, the band's full-wave rectifications, a faint four-tap echo of their sum, a
// mid/side exchange and an all-pass chain per channel. process() replaces channels 0 and 1 of
// the buffer by the layer; the input itself does not pass through.
class CathedralStage
{
    using Biquad = doza::Biquad;

    static constexpr int grainBufferLength = 4096;

    Biquad inputHighPassL, inputHighPassR;
    Biquad inputLowPassL, inputLowPassR;
    Biquad bandHighPassL, bandHighPassR;
    Biquad bandLowPassL, bandLowPassR;
    Biquad rectifiedLowPassL, rectifiedLowPassR;
    Biquad rectifiedLowPass2L, rectifiedLowPass2R;
    Biquad rectifierHighPassL, rectifierHighPassR;
    Biquad rectifierHighPass2L, rectifierHighPass2R;
    Biquad voiceHighPass0, voiceHighPass1, voiceHighPass2, voiceHighPass3;

    juce::AudioBuffer<float> grainBuffer;
    juce::AudioBuffer<float> blockCopy;
    int writePosition = 0;
    std::array<float, 4> voicePositions {};
    std::array<juce::HeapBlock<float>, 4> voiceBlocks;
    size_t voiceBlockLength = 0;

    int grainLength = 1536;
    int fadeLength = 512;
    juce::HeapBlock<float> grainWindow; // the window at each distance into a grain, made by prepare
    float halfSpeedRate = 0.5f;
    float quarterSpeedRate = 0.25f;
    float sideGain = 0.9f;

    Biquad sumLowPassL, sumLowPassR;
    Biquad deepVoiceLowPassL, deepVoiceLowPassR;
    Biquad notchL, notchR;
    Biquad voiceLowPass0, voiceLowPass1, voiceLowPass2, voiceLowPass3;
    std::array<Biquad, 4> allPassL, allPassR;

    std::array<LinearDelayLine, 4> echoLines;
    std::array<float, 4> echoDelaySamples {};
    std::array<float, 4> echoDelayMs { 3.0f, 7.0f, 11.0f, 19.0f };
    std::array<float, 4> echoGains { 0.5f, 0.35f, 0.25f, 0.15f };

    float amount = 0.0f;
    double sampleRate = 44100.0;

public:
    CathedralStage();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (juce::AudioBuffer<float>& buffer, float amountIn);

private:
    friend struct CathedralStageInspector; // tests only

    std::array<Biquad*, 38> allFilters() noexcept;
    void makeGrainWindow();
    void restartVoices() noexcept;
    void ensureBlockCapacity (int numSamples);
    void filterInput (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void writeGrains (int numSamples) noexcept;
    void addShiftedVoice (int channel, float& position, float rate, float* output, int numSamples) noexcept;
    float echo (float feed) noexcept;
};
