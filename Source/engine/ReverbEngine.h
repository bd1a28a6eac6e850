#pragma once

#include "engine/Biquad.h"
#include "engine/BiquadLanes.h"
#include "engine/DiffuserBlock.h"
#include "engine/EarlyReflectionTaps.h"
#include "engine/FilteredDelayLines.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// The reverb core: input high-passes, early-reflection taps, three diffusion blocks, a 16-line
// feedback delay network with wandering line lengths, and a width and clipping output stage.
// It turns the first two channels of a block into a 100 % wet reverb in place.
class ReverbEngine
{
public:
    static constexpr int numLines = 16;
    static constexpr int numDiffusers = 3;
    static constexpr int numTaps = 12;

private:
    double sampleRate = 44100.0;
    std::array<DiffuserBlock, numDiffusers> diffusers;
    FilteredDelayLines feedbackLines;
    float feedbackMatrix[numLines][numLines] = {};
    // Every entry four times over, a register's worth, for the runs' matrix products.
    alignas (16) float feedbackMatrixInLanes[numLines][numLines][4] = {};
    float feedbackGains[numLines] = {};

    EarlyReflectionTaps earlyReflections;
    doza::Biquad earlyLowPassLeft, earlyLowPassRight;
    float earlyLevel = 0.05f;

    doza::Biquad inputHighPassLeft, inputHighPassRight;
    doza::Biquad outputHighPassLeft, outputHighPassRight;
    float width = 1.0f;

    float appliedDecaySeconds = -1.0f;
    std::uint64_t walkRandomState = 12345;
    int walkCounter = 0;

    // Columns of the input diffusion through blocks 1 and 2, one per sample of a span.
    DiffuserBlock::Span firstDiffusion = {}, secondDiffusion = {};

    // A run of the feedback network, one column per sample: block 0's pass over the input, the
    // damped line outputs, the mixed feedback and block 0's pass over it.
    DiffuserBlock::Span runInput = {}, runLines = {}, runMixed = {}, runFeedback = {};
    // The longest run of the network; tests set 1 to hold the runs to the sample-by-sample form.
    int longestNetworkRun = DiffuserBlock::maxSpan;

    // Tests inspect the state through this friend rather than through public members.
    friend class ReverbEngineProbe;

public:
    ReverbEngine();
    ~ReverbEngine();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    void setDecaySeconds (float seconds) noexcept;
    void setDamping (float amount) noexcept;
    void setWidth (float newWidth) noexcept;
    void updateEarlyReflections();

private:
    struct Stereo
    {
        float left, right;
    };

    int scaleFrom48k (int samplesAt48k) const noexcept;
    void buildFeedbackMatrix() noexcept;
    void spreadFeedbackMatrix() noexcept;

    void mixOutputs (const float* tapsLeft, const float* tapsRight, const Stereo* network, int count, float* left,
                     float* right) noexcept;
    void filterInputs (const float* left, const float* right, int count, float* mids) noexcept;
    Stereo filterEarlyReflections (float tapsLeft, float tapsRight) noexcept;
    const DiffuserBlock::Span& diffuseInput (const float* mids, int count) noexcept;
    void processNetworkSpan (const DiffuserBlock::Span& diffused, int count, Stereo* network) noexcept;
    int processNetworkRun (const DiffuserBlock::Span& diffused, int start, int count, Stereo* network) noexcept;
    Stereo processNetwork (const float (&x)[numLines]) noexcept;
    Stereo processNetworkAfterWalk (const float (&x)[numLines]) noexcept;
    void stepRandomWalk() noexcept;
    void mixFeedback (const float (&y)[numLines], const float (&diffused)[numLines], float (&q)[numLines]) const noexcept;
    void mixFeedbackRun (int count) noexcept;
    static Stereo sumOutputs (const float (&y)[numLines]) noexcept;
    void sumOutputsRun (int count, Stereo* network) const noexcept;
};
