#include "engine/CathedralStage.h"

#include <algorithm>
#include <cmath>

namespace
{
using doza::BiquadLanes;

void setFilters (std::initializer_list<BiquadLanes*> filters, const std::array<float, 6>& coefficients) noexcept
{
    for (auto* filter : filters)
    {
        filter->setCoefficients (coefficients);
        filter->reset();
    }
}

// A block's two channels as pairs of lanes, sample by sample: read one, or write one back.
struct StereoPairs
{
    float* left;
    float* right;

    doza::Lanes operator() (int i) const noexcept { return doza::pairOfLanes (left[i], right[i]); }

    void operator() (int i, doza::Lanes value) const noexcept
    {
        left[i] = value.get (0);
        right[i] = value.get (1);
    }
};

// |x| in every lane, by clearing the sign bit as std::abs does.
doza::Lanes magnitude (doza::Lanes x) noexcept
{
    return x & static_cast<juce::uint32> (0x7fffffff);
}
} // namespace

//==============================================================================
CathedralStage::CathedralStage() = default;

void CathedralStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    setFilters ({ &inputHighPass }, doza::makeHighPass (sampleRate, 100.0f));
    setFilters ({ &inputLowPass }, doza::makeLowPass (sampleRate, 12000.0f));
    setFilters ({ &bandHighPass }, doza::makeHighPass (sampleRate, 250.0f));
    setFilters ({ &bandLowPass }, doza::makeLowPass (sampleRate, 8000.0f));
    setFilters ({ &rectifiedLowPass, &rectifiedLowPass2 }, doza::makeLowPass (sampleRate, 5000.0f));
    setFilters ({ &rectifierHighPass, &rectifierHighPass2, &voiceHighPass01, &voiceHighPass23 },
                doza::makeHighPass (sampleRate, 20.0f));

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

    setFilters ({ &sumLowPass, &deepVoiceLowPass }, doza::makeLowPass (sampleRate, 6000.0f));
    setFilters ({ &notch }, doza::makeNotch (sampleRate, 2500.0f, 2.0f));
    setFilters ({ &voiceLowPass01, &voiceLowPass23 }, doza::makeLowPass (sampleRate, 1000.0f));

    // Periods of 2.3, 3.7, 4.9 and 6.1 ms.
    constexpr std::array<float, 4> allPassFrequencies { 434.78f, 270.27f, 204.08f, 163.93f };

    for (size_t k = 0; k < allPassFrequencies.size(); ++k)
        setFilters ({ &allPass[k] }, doza::makeAllPass (sampleRate, allPassFrequencies[k], 0.7f));

    echoLine.setCapacity (static_cast<int> (sampleRate * 0.025));
    for (size_t k = 0; k < echoTaps.size(); ++k)
    {
        echoDelaySamples[k] = static_cast<float> (echoDelayMs[k] / 1000.0f * sampleRate);
        echoTaps[k] = echoLine.limit (echoDelaySamples[k]);
    }
}

void CathedralStage::reset()
{
    for (auto* filter : allFilters())
        filter->reset();

    echoLine.reset();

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

    // Three passes over the block, each a short chain of filters that the processor overlaps
    // across samples better than one long chain per sample. Every filter still sees its samples
    // in order, so the result is the same.
    rectifyBand (numSamples);
    mixSides (buffer, numSamples);
    echoAndExchangeSides (buffer, numSamples);

    writePosition = (writePosition + numSamples) % grainBufferLength;
}

//==============================================================================
std::array<BiquadLanes*, 19> CathedralStage::allFilters() noexcept
{
    return { &inputHighPass, &inputLowPass, &bandHighPass, &bandLowPass,
             &rectifiedLowPass, &rectifiedLowPass2, &rectifierHighPass, &rectifierHighPass2,
             &voiceHighPass01, &voiceHighPass23, &sumLowPass, &deepVoiceLowPass, &notch,
             &voiceLowPass01, &voiceLowPass23, &allPass[0], &allPass[1], &allPass[2], &allPass[3] };
}

void CathedralStage::makeGrainWindow()
{
    // Raised-cosine fades at both ends of a grain, flat between them, for every distance the
    // grain buffer holds. The table gives exactly the values the formula gives.
    windowAtDistance.allocate (static_cast<size_t> (grainBufferLength), false);

    for (int distance = 0; distance < grainBufferLength; ++distance)
    {
        const auto d = distance % grainLength;
        auto w = 1.0f;

        if (d < fadeLength)
            w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * static_cast<float> (d) / static_cast<float> (fadeLength));
        else if (d > grainLength - fadeLength)
            w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * static_cast<float> (grainLength - d) / static_cast<float> (fadeLength));

        windowAtDistance[distance] = w;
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

    doza::filterInSeries (
        inputHighPass, inputLowPass, numSamples, [&] (int i) { return doza::pairOfLanes (inLeft[i], inRight[i]); },
        [&] (int i, doza::Lanes filtered)
        {
            left[i] = filtered.get (0);
            right[i] = filtered.get (1);
        });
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
    // The buffer's length is a power of two, so wrapping an index is a mask.
    constexpr auto wrap = grainBufferLength - 1;
    static_assert ((grainBufferLength & wrap) == 0);

    const auto* grains = grainBuffer.getReadPointer (channel);

    // Kept in a register: the output could alias the position, which would otherwise go
    // through memory on every sample.
    auto p = position;

    for (int i = 0; i < numSamples; ++i)
    {
        // The position is never negative, so its integer part is its floor.
        const auto c = static_cast<int> (p);
        const auto j = c & wrap;
        const auto frac = p - static_cast<float> (c);
        const auto s = (1.0f - frac) * grains[j] + frac * grains[(j + 1) & wrap];

        // Distance ahead of the block start. 4096 is no multiple of the grain length, so where
        // the distance wraps the window jumps between 1 and 0.
        output[i] += windowAtDistance[(c - writePosition) & wrap] * s;

        p += rate;

        if (p >= static_cast<float> (grainBufferLength))
            p -= static_cast<float> (grainBufferLength);

        if (p < 0.0f)
            p += static_cast<float> (grainBufferLength);
    }

    position = p;
}

void CathedralStage::rectifyBand (int numSamples) noexcept
{
    const auto secondRectifiedGain = 0.12f * amount;
    const auto firstRectifiedGain = 0.2f * amount;

    // The rectified path replaces the filtered input in the block copy: nothing reads that after.
    auto* left = blockCopy.getWritePointer (0);
    auto* right = blockCopy.getWritePointer (1);

    // Three passes, each filter still taking its samples in order: the band, its rectifications,
    // and their low-passes. The filters in series of the first and the last run as pipelines.
    const StereoPairs pairs { left, right };
    doza::filterInSeries (bandHighPass, bandLowPass, numSamples, pairs, pairs);

    for (int i = 0; i < numSamples; ++i)
    {
        // The band rectified once (an octave up) and once more (two octaves up), each freed of
        // the DC that rectification makes.
        const auto r1 = rectifierHighPass.processSample (magnitude (pairs (i)));
        const auto r2 = rectifierHighPass2.processSample (magnitude (r1));
        pairs (i, r2 * secondRectifiedGain + r1 * firstRectifiedGain);
    }

    doza::filterInSeries (rectifiedLowPass, rectifiedLowPass2, numSamples, pairs, pairs);
}

void CathedralStage::mixSides (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto voiceGain = 0.35f * amount;

    const auto* rectifiedLeft = blockCopy.getReadPointer (0);
    const auto* rectifiedRight = blockCopy.getReadPointer (1);
    const auto* voice0 = voiceBlocks[0].get();
    const auto* voice1 = voiceBlocks[1].get();
    const auto* voice2 = voiceBlocks[2].get();
    const auto* voice3 = voiceBlocks[3].get();
    auto* sideX = buffer.getWritePointer (0);
    auto* sideY = buffer.getWritePointer (1);

   #if JUCE_USE_SSE_INTRINSICS
    // The low-passes and the high-passes of all four voices stacked, each pair in two lanes of one
    // register: voices 0 and 1 in lanes 0 and 1, voices 2 and 3 in lanes 2 and 3. Each lane steps
    // exactly as its own filter, so one step does the work of the two pairs.
    auto voiceLowPasses = doza::stackSections (voiceLowPass01, voiceLowPass23);
    auto voiceHighPasses = doza::stackSections (voiceHighPass01, voiceHighPass23);
    const StereoPairs pairs { sideX, sideY };
    const auto gain = doza::Lanes::expand (voiceGain);
    const auto none = _mm_setzero_ps();
    for (int i = 0; i < numSamples; ++i)
    {
        const auto voices = doza::Lanes::fromNative (_mm_setr_ps (voice0[i], voice1[i], voice2[i], voice3[i]));
        const auto h = voiceHighPasses.processSample (voiceLowPasses.processSample (voices * gain)).value;
        const auto h01 = doza::Lanes::fromNative (_mm_movelh_ps (h, none));
        const auto h23 = deepVoiceLowPass.processSample (doza::Lanes::fromNative (_mm_movehl_ps (none, h)));
        const auto u = doza::pairOfLanes (rectifiedLeft[i], rectifiedRight[i]);
        pairs (i, (h23 + h01) + u);
    }
    doza::unstackStates (voiceLowPasses, voiceLowPass01, voiceLowPass23);
    doza::unstackStates (voiceHighPasses, voiceHighPass01, voiceHighPass23);

    // Then the sum's low-pass and the notch over the block as a pipeline, each still taking its
    // samples in order.
    doza::filterInSeries (sumLowPass, notch, numSamples, pairs, pairs);
   #else
    for (int i = 0; i < numSamples; ++i)
    {
        const auto h01 = voiceHighPass01.processSample (
            voiceLowPass01.processSample (doza::pairOfLanes (voice0[i], voice1[i]) * voiceGain));
        const auto h23 = deepVoiceLowPass.processSample (voiceHighPass23.processSample (
            voiceLowPass23.processSample (doza::pairOfLanes (voice2[i], voice3[i]) * voiceGain)));
        const auto u = doza::pairOfLanes (rectifiedLeft[i], rectifiedRight[i]);

        const auto sides = notch.processSample (sumLowPass.processSample ((h23 + h01) + u));
        sideX[i] = sides.get (0);
        sideY[i] = sides.get (1);
    }
   #endif
}

void CathedralStage::echoAndExchangeSides (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    constexpr int maxRun = 64;
    float echoes[maxRun];
    int echoed = 0, echoesEnd = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = left[i];
        const auto y = right[i];

        // The echo needs only the feed, so it runs ahead of the rest in runs of samples.
        if (i == echoesEnd)
        {
            float feeds[maxRun];
            const auto count = std::min (maxRun, numSamples - i);
            for (int j = 0; j < count; ++j)
                feeds[j] = (left[i + j] + right[i + j]) * 0.5f * 0.03f;
            echoed = i;
            echoesEnd = i + echoRun (feeds, count, echoes);
        }
        const auto e = echoes[i - echoed];

        const auto p = x + e;
        const auto q = y + e;
        const auto mid = (q + p) * 0.5f;
        const auto side = (p - q) * 0.5f * sideGain;

        // Channel 0 takes mid minus side: the layer leaves with its sides exchanged and narrowed.
        left[i] = mid - side;
        right[i] = mid + side;
    }

    // The all-passes in two passes over the block, two in series in each.
    const StereoPairs pairs { left, right };
    doza::filterInSeries (allPass[0], allPass[1], numSamples, pairs, pairs);
    doza::filterInSeries (allPass[2], allPass[3], numSamples, pairs, pairs);
}

float CathedralStage::echo (float feed) noexcept
{
    // Every tap is read before the feed is written; nothing is fed back.
    auto sum = 0.0f;

    for (size_t k = 0; k < echoTaps.size(); ++k)
        sum += echoGains[k] * echoLine.readAt (echoTaps[k]);

    echoLine.write (feed);

    return sum * 0.25f;
}

// echo for as many of `count` feeds as one run takes, at least one, into `echoes`: within the
// shortest tap's delay every read finds values written before the run, so each tap reads a run
// of consecutive values and the sums go over the taps in echo's order, a sample per lane.
int CathedralStage::echoRun (const float* feeds, int count, float* echoes) noexcept
{
    constexpr int maxRun = 64;
    auto shortest = echoTaps[0].whole;
    for (const auto& tap : echoTaps)
        shortest = std::min (shortest, tap.whole);
    const auto length = std::min ({ count, shortest, maxRun });
    if (length < 2)
    {
        echoes[0] = echo (feeds[0]);
        return 1;
    }

    float sums[maxRun] = {};
    for (size_t k = 0; k < echoTaps.size(); ++k)
    {
        float scratch[maxRun + 1];
        const auto* values = echoLine.viewRun (echoTaps[k], length, scratch);
        const auto fraction = echoTaps[k].fraction;
        const auto gain = echoGains[k];
        for (int i = 0; i < length; ++i)
            sums[i] += gain * (values[i + 1] + fraction * (values[i] - values[i + 1]));
    }
    echoLine.writeRun (feeds, length);

    for (int i = 0; i < length; ++i)
        echoes[i] = sums[i] * 0.25f;
    return length;
}
