#pragma once

#include "engine/BiquadLanes.h"
#include "engine/LinearDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The extra layer of the Cathedral style, made from the wet signal: four granular voices one and
// two octaves down, the band's full-wave rectifications, a faint four-tap echo of their sum, a
// mid/side exchange and an all-pass chain per channel. process() replaces channels 0 and 1 of
// the buffer by the layer; the input itself does not pass through.
class CathedralStage
{
    using BiquadLanes = doza::BiquadLanes;

    static constexpr int grainBufferLength = 4096;

    // Every L/R pair of filters, and every pair of voices, shares one set of coefficients and
    // runs in the lanes of one register: lane 0 is the left filter (or the even voice), lane 1
    // the right one (the odd voice).
    BiquadLanes inputHighPass;
    BiquadLanes inputLowPass;
    BiquadLanes bandHighPass;
    BiquadLanes bandLowPass;
    BiquadLanes rectifiedLowPass;
    BiquadLanes rectifiedLowPass2;
    BiquadLanes rectifierHighPass;
    BiquadLanes rectifierHighPass2;
    BiquadLanes voiceHighPass01, voiceHighPass23;

    juce::AudioBuffer<float> grainBuffer;
    juce::AudioBuffer<float> blockCopy;
    int writePosition = 0;
    std::array<float, 4> voicePositions {};
    std::array<juce::HeapBlock<float>, 4> voiceBlocks;
    size_t voiceBlockLength = 0;

    int grainLength = 1536;
    int fadeLength = 512;
    // The window at each distance of a read ahead of the block start, folded into grains by
    // prepare, so that a voice read needs neither a cosine nor a division.
    juce::HeapBlock<float> windowAtDistance;
    float halfSpeedRate = 0.5f;
    float quarterSpeedRate = 0.25f;
    float sideGain = 0.9f;

    BiquadLanes sumLowPass;
    BiquadLanes deepVoiceLowPass; // voice 2 left, voice 3 right
    BiquadLanes notch;
    BiquadLanes voiceLowPass01, voiceLowPass23;
    std::array<BiquadLanes, 4> allPass;

    // The four taps hear the same feed, so they read one line at their own delays.
    LinearDelayLine echoLine;
    std::array<LinearDelayLine::Delay, 4> echoTaps {};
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
    friend struct CathedralStageProbe; // tests only

    std::array<BiquadLanes*, 19> allFilters() noexcept;
    void makeGrainWindow();
    void restartVoices() noexcept;
    void ensureBlockCapacity (int numSamples);
    void filterInput (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void writeGrains (int numSamples) noexcept;
    void addShiftedVoice (int channel, float& position, float rate, float* output, int numSamples) noexcept;
    void rectifyBand (int numSamples) noexcept;
    void mixSides (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void echoAndExchangeSides (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    float echo (float feed) noexcept;
    int echoRun (const float* feeds, int count, float* echoes) noexcept;
};
