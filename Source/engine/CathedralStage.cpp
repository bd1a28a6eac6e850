#include "engine/CathedralStage.h"

#include <algorithm>
#include <cmath>

namespace
{
using doza::Biquad;
using Coefficients = juce::dsp::IIR::ArrayCoefficients<float>;

void setFilters (std::initializer_list<Biquad*> filters, const std::array<float, 6>& coefficients) noexcept
{
    for (auto* filter : filters)
    {
        filter->setCoefficients (coefficients);
        filter->reset();
    }
}
} // namespace

//==============================================================================
CathedralStage::CathedralStage() = default;

void CathedralStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    setFilters ({ &inputHighPassL, &inputHighPassR }, Coefficients::makeHighPass (sampleRate, 100.0f));
    setFilters ({ &inputLowPassL, &inputLowPassR }, Coefficients::makeLowPass (sampleRate, 12000.0f));
    setFilters ({ &bandHighPassL, &bandHighPassR }, Coefficients::makeHighPass (sampleRate, 250.0f));
    setFilters ({ &bandLowPassL, &bandLowPassR }, Coefficients::makeLowPass (sampleRate, 8000.0f));
    setFilters ({ &rectifiedLowPassL, &rectifiedLowPassR, &rectifiedLowPass2L, &rectifiedLowPass2R },
                Coefficients::makeLowPass (sampleRate, 5000.0f));
    setFilters ({ &rectifierHighPassL, &rectifierHighPassR, &rectifierHighPass2L, &rectifierHighPass2R,
                  &voiceHighPass0, &voiceHighPass1, &voiceHighPass2, &voiceHighPass3 },
                Coefficients::makeHighPass (sampleRate, 20.0f));

    grainBuffer.setSize (2, grainBufferLength);
    grainBuffer.clear();
    writePosition = 0;

    const auto maximumBlockSize = static_cast<int> (spec.maximumBlockSize);
    blockCopy.setSize (2, maximumBlockSize);
    blockCopy.clear();
    voiceBlockLength = static_cast<size_t> (maximumBlockSize);

    for (auto& block : voiceBlocks)
        block.allocate (voiceBlockLength, true);

    fadeLength = fadeLength < 8 ? 8 : std::min (fadeLength, grainLength / 2);
    makeGrainWindow();
    restartVoices();

    setFilters ({ &sumLowPassL, &sumLowPassR, &deepVoiceLowPassL, &deepVoiceLowPassR },
                Coefficients::makeLowPass (sampleRate, 6000.0f));
    setFilters ({ &notchL, &notchR }, Coefficients::makeNotch (sampleRate, 2500.0f, 2.0f));
    setFilters ({ &voiceLowPass0, &voiceLowPass1, &voiceLowPass2, &voiceLowPass3 },
                Coefficients::makeLowPass (sampleRate, 1000.0f));

    // Periods of 2.3, 3.7, 4.9 and 6.1 ms.
    constexpr std::array<float, 4> allPassFrequencies { 434.78f, 270.27f, 204.08f, 163.93f };

    for (size_t k = 0; k < allPassFrequencies.size(); ++k)
        setFilters ({ &allPassL[k], &allPassR[k] }, Coefficients::makeAllPass (sampleRate, allPassFrequencies[k], 0.7f));

    for (size_t k = 0; k < echoLines.size(); ++k)
    {
        echoLines[k].setCapacity (static_cast<int> (sampleRate * 0.025));
        echoDelaySamples[k] = static_cast<float> (echoDelayMs[k] / 1000.0f * sampleRate);
        echoLines[k].setDelay (echoDelaySamples[k]);
    }
}

void CathedralStage::reset()
{
    for (auto* filter : allFilters())
        filter->reset();

    for (auto& line : echoLines)
        line.reset();

    grainBuffer.clear();
    writePosition = 0;
    restartVoices();
}

void CathedralStage::process (juce::AudioBuffer<float>& buffer, float amountIn)
{
    juce::ScopedNoDenormals noDenormals;

    amount = juce::jlimit (0.0f, 1.0f, amountIn);

    const auto numSamples = buffer.getNumSamples();

    // Without a prepare there is no grain buffer to write into.
    if (buffer.getNumChannels() < 2 || numSamples == 0 || amountIn < 0.001f || grainBuffer.getNumSamples() == 0)
        return;

    ensureBlockCapacity (numSamples);
    filterInput (buffer, numSamples);
    writeGrains (numSamples);

    for (auto& block : voiceBlocks)
        std::fill_n (block.get(), numSamples, 0.0f);

    addShiftedVoice (0, voicePositions[0], halfSpeedRate, voiceBlocks[0], numSamples);
    addShiftedVoice (1, voicePositions[1], halfSpeedRate, voiceBlocks[1], numSamples);
    addShiftedVoice (0, voicePositions[2], quarterSpeedRate, voiceBlocks[2], numSamples);
    addShiftedVoice (1, voicePositions[3], quarterSpeedRate, voiceBlocks[3], numSamples);

    const auto secondRectifiedGain = 0.12f * amount;
    const auto firstRectifiedGain = 0.2f * amount;
    const auto voiceGain = 0.35f * amount;

    const auto* left = blockCopy.getReadPointer (0);
    const auto* right = blockCopy.getReadPointer (1);
    const auto* voice0 = voiceBlocks[0].get();
    const auto* voice1 = voiceBlocks[1].get();
    const auto* voice2 = voiceBlocks[2].get();
    const auto* voice3 = voiceBlocks[3].get();
    auto* outLeft = buffer.getWritePointer (0);
    auto* outRight = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // The band rectified once (an octave up) and once more (two octaves up), each freed of
        // the DC that rectification makes.
        const auto bandL = bandLowPassL.processSample (bandHighPassL.processSample (left[i]));
        const auto bandR = bandLowPassR.processSample (bandHighPassR.processSample (right[i]));
        const auto r1L = rectifierHighPassL.processSample (std::abs (bandL));
        const auto r1R = rectifierHighPassR.processSample (std::abs (bandR));
        const auto r2L = rectifierHighPass2L.processSample (std::abs (r1L));
        const auto r2R = rectifierHighPass2R.processSample (std::abs (r1R));
        const auto uL = rectifiedLowPass2L.processSample (
            rectifiedLowPassL.processSample (secondRectifiedGain * r2L + firstRectifiedGain * r1L));
        const auto uR = rectifiedLowPass2R.processSample (
            rectifiedLowPassR.processSample (secondRectifiedGain * r2R + firstRectifiedGain * r1R));

        const auto h0 = voiceHighPass0.processSample (voiceLowPass0.processSample (voiceGain * voice0[i]));
        const auto h1 = voiceHighPass1.processSample (voiceLowPass1.processSample (voiceGain * voice1[i]));
        const auto h2 = deepVoiceLowPassL.processSample (
            voiceHighPass2.processSample (voiceLowPass2.processSample (voiceGain * voice2[i])));
        const auto h3 = deepVoiceLowPassR.processSample (
            voiceHighPass3.processSample (voiceLowPass3.processSample (voiceGain * voice3[i])));

        const auto x = notchL.processSample (sumLowPassL.processSample ((h2 + h0) + uL));
        const auto y = notchR.processSample (sumLowPassR.processSample ((h3 + h1) + uR));

        const auto e = echo ((x + y) * 0.5f * 0.03f);

        const auto p = x + e;
        const auto q = y + e;
        const auto mid = (q + p) * 0.5f;
        const auto side = (p - q) * 0.5f * sideGain;

        // Channel 0 takes mid minus side: the layer leaves with its sides exchanged and narrowed.
        auto o0 = mid - side;
        auto o1 = mid + side;

        for (size_t k = 0; k < allPassL.size(); ++k)
        {
            o0 = allPassL[k].processSample (o0);
            o1 = allPassR[k].processSample (o1);
        }

        outLeft[i] = o0;
        outRight[i] = o1;
    }

    writePosition = (writePosition + numSamples) % grainBufferLength;
}

//==============================================================================
std::array<Biquad*, 38> CathedralStage::allFilters() noexcept
{
    return { &inputHighPassL, &inputHighPassR, &inputLowPassL, &inputLowPassR,
             &bandHighPassL, &bandHighPassR, &bandLowPassL, &bandLowPassR,
             &rectifiedLowPassL, &rectifiedLowPassR, &rectifiedLowPass2L, &rectifiedLowPass2R,
             &rectifierHighPassL, &rectifierHighPassR, &rectifierHighPass2L, &rectifierHighPass2R,
             &voiceHighPass0, &voiceHighPass1, &voiceHighPass2, &voiceHighPass3,
             &sumLowPassL, &sumLowPassR, &deepVoiceLowPassL, &deepVoiceLowPassR, &notchL, &notchR,
             &voiceLowPass0, &voiceLowPass1, &voiceLowPass2, &voiceLowPass3,
             &allPassL[0], &allPassL[1], &allPassL[2], &allPassL[3],
             &allPassR[0], &allPassR[1], &allPassR[2], &allPassR[3] };
}

void CathedralStage::makeGrainWindow()
{
    // Raised-cosine fades at both ends of a grain, flat between them. A table spares the voices
    // a cosine per read and gives them exactly the values the formula gives.
    grainWindow.allocate (static_cast<size_t> (grainLength), false);

    for (int d = 0; d < grainLength; ++d)
    {
        auto w = 1.0f;

        if (d < fadeLength)
            w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * static_cast<float> (d) / static_cast<float> (fadeLength));
        else if (d > grainLength - fadeLength)
            w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * static_cast<float> (grainLength - d) / static_cast<float> (fadeLength));

        grainWindow[d] = w;
    }
}

void CathedralStage::restartVoices() noexcept
{
    // Every voice starts on slots the writer has not filled yet, so each is silent at first.
    const auto g = static_cast<float> (grainLength);
    voicePositions = { 2.0f * g, 2.4f * g, 2.0f * g, 2.35f * g };
}

void CathedralStage::ensureBlockCapacity (int numSamples)
{
    const auto length = static_cast<size_t> (numSamples);

    if (length <= voiceBlockLength)
        return;

    // The only allocation on the audio thread: a block longer than any before.
    blockCopy.setSize (2, numSamples);

    for (auto& block : voiceBlocks)
        block.allocate (length, true);

    voiceBlockLength = length;
}

void CathedralStage::filterInput (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto* inLeft = buffer.getReadPointer (0);
    const auto* inRight = buffer.getReadPointer (1);
    auto* left = blockCopy.getWritePointer (0);
    auto* right = blockCopy.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = inputLowPassL.processSample (inputHighPassL.processSample (inLeft[i]));
        right[i] = inputLowPassR.processSample (inputHighPassR.processSample (inRight[i]));
    }
}

void CathedralStage::writeGrains (int numSamples) noexcept
{
    // A block longer than the grain buffer would overwrite its own start: only its end remains.
    const auto first = std::max (0, numSamples - grainBufferLength);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* source = blockCopy.getReadPointer (channel);
        auto* grains = grainBuffer.getWritePointer (channel);
        auto index = (writePosition + first) % grainBufferLength;

        for (int i = first; i < numSamples; ++i)
        {
            grains[index] = source[i];
            index = index + 1 == grainBufferLength ? 0 : index + 1;
        }
    }
}

void CathedralStage::addShiftedVoice (int channel, float& position, float rate, float* output, int numSamples) noexcept
{
    constexpr auto size = grainBufferLength;
    const auto* grains = grainBuffer.getReadPointer (channel);

    for (int i = 0; i < numSamples; ++i)
    {
        // The position is never negative, so its integer part is its floor.
        const auto c = static_cast<int> (position);
        const auto j = c % size;
        const auto frac = position - static_cast<float> (c);
        const auto s = (1.0f - frac) * grains[j] + frac * grains[(j + 1) % size];

        // Distance ahead of the block start, folded into grains. 4096 is no multiple of the
        // grain length, so where the distance wraps the window jumps between 1 and 0.
        auto d = (size + c - writePosition) % size;

        // d % grainLength without a division per read; a grain is over a third of the buffer.
        while (d >= grainLength)
            d -= grainLength;

        output[i] += grainWindow[d] * s;

        position += rate;

        if (position >= static_cast<float> (size))
            position -= static_cast<float> (size);

        if (position < 0.0f)
            position += static_cast<float> (size);
    }
}

float CathedralStage::echo (float feed) noexcept
{
    // Every tap is read before the feed is written; nothing is fed back.
    auto sum = 0.0f;

    for (size_t k = 0; k < echoLines.size(); ++k)
    {
        sum += echoGains[k] * echoLines[k].read();
        echoLines[k].write (feed);
    }

    return sum * 0.25f;
}
