#include "engine/ReverbEngine.h"

#include "engine/Random48.h"
#include "engine/SampleGuards.h"
#include "engine/SoftClip.h"

#include <cmath>
#include <utility>

namespace
{
constexpr int numLines = ReverbEngine::numLines;

// Lengths in samples at 48 kHz. Block 0 is short, block 1 medium, block 2 is block 1 doubled.
constexpr int diffuserLengths[ReverbEngine::numDiffusers][numLines] = {
    { 96, 120, 144, 168, 192, 216, 240, 264, 288, 312, 336, 360, 384, 108, 156, 204 },
    { 480, 720, 960, 1200, 1440, 1680, 1920, 2160, 2400, 640, 1120, 1600, 800, 1360, 1840, 2080 },
    { 960, 1440, 1920, 2400, 2880, 3360, 3840, 4320, 4800, 1280, 2240, 3200, 1600, 2720, 3680, 4160 },
};

// Each length is about 1.12 times the one before, which spreads the lines from 21 to 118 ms.
constexpr int feedbackLengths[numLines] = { 1009, 1132, 1270, 1425, 1599, 1794, 2012, 2257,
                                            2532, 2841, 3187, 3575, 4011, 4500, 5049, 5664 };

struct TapSetting
{
    float leftMs, rightMs, leftGain, rightGain;
};

// Gains fall as delays grow, and each right tap comes 0.2 to 1.5 ms after its left one, so a mono
// input still gives two different sides.
constexpr TapSetting tapSettings[ReverbEngine::numTaps] = {
    { 0.3f, 0.5f, 0.30f, 0.28f },   { 0.8f, 1.1f, 0.27f, 0.25f },   { 1.5f, 1.9f, 0.24f, 0.22f },
    { 2.4f, 2.9f, 0.21f, 0.19f },   { 3.5f, 4.1f, 0.18f, 0.16f },   { 4.8f, 5.5f, 0.15f, 0.13f },
    { 6.2f, 7.0f, 0.12f, 0.10f },   { 7.8f, 8.7f, 0.09f, 0.08f },   { 9.5f, 10.5f, 0.07f, 0.06f },
    { 11.3f, 12.4f, 0.05f, 0.04f }, { 13.2f, 14.4f, 0.03f, 0.03f }, { 15.0f, 16.5f, 0.02f, 0.02f },
};

// Alternating polarities decorrelate the lines as the feedback re-enters them.
constexpr float feedbackSigns[numLines] = { 1, -1, 1, 1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1 };

constexpr int walkPeriod = 129;
constexpr float walkStep = 0.003f;
constexpr float walkDepthSeconds = 0.0014f;
constexpr float feedbackSumLimit = 100.0f;
constexpr float inputShare = 0.1f;
constexpr float outputGain = 0.85f;

const float inverseRootTwo = 1.0f / std::sqrt (2.0f);

// s = M p with each row's sum taken over k in order. The sixteen sums are four 4-lane
// accumulators, which stay in vector registers; M's columns are read as its rows, since the
// Householder matrix is exactly symmetric. The steps over k are expanded from a pack rather
// than looped: at -O3 GCC would vectorise a loop over k across k, which costs five times more.
template <std::size_t... k>
void multiplySymmetric16 (const float (&m)[numLines][numLines], const float (&p)[numLines],
                          float (&s)[numLines], std::index_sequence<k...>) noexcept
{
    float s0[4] = {}, s1[4] = {}, s2[4] = {}, s3[4] = {};
    const auto accumulate = [&] (std::size_t column)
    {
        const auto pk = p[column];
        const auto* c = m[column];
        for (int lane = 0; lane < 4; ++lane)
        {
            s0[lane] += c[lane] * pk;
            s1[lane] += c[4 + lane] * pk;
            s2[lane] += c[8 + lane] * pk;
            s3[lane] += c[12 + lane] * pk;
        }
    };
    (accumulate (k), ...);

    for (int lane = 0; lane < 4; ++lane)
    {
        s[lane] = s0[lane];
        s[4 + lane] = s1[lane];
        s[8 + lane] = s2[lane];
        s[12 + lane] = s3[lane];
    }
}

// mixFeedback's matrix and mix for `columns` samples at once (a multiple of 4) from `first`, with
// the samples side by side in the lanes: m[k][b] is the matrix entry spread over a register,
// p[k][i] is entry k of sample i's loop output, d[b][i] of its diffused input, and q[b][i]
// receives entry b of its mix. Each sum runs over k in order as in multiplySymmetric16, and max
// and min take exactly limit's choices (the bound wins only where it is strictly beyond, so a
// NaN passes).
template <int columns>
void mixColumns (const float (&m)[numLines][numLines][4], const DiffuserBlock::Span& p, const DiffuserBlock::Span& d,
                 DiffuserBlock::Span& q, int first) noexcept
{
    static_assert (columns % 4 == 0);
    for (int b = 0; b < numLines; ++b)
    {
       #if JUCE_USE_SSE_INTRINSICS
        // In registers: GCC would otherwise keep the sums of several rows in memory.
        __m128 sums[columns / 4];
        for (auto& sum : sums)
            sum = _mm_setzero_ps();
        for (int k = 0; k < numLines; ++k)
        {
            const auto mkb = _mm_load_ps (m[k][b]);
            for (int g = 0; g < columns / 4; ++g)
                sums[g] = _mm_add_ps (sums[g], _mm_mul_ps (mkb, _mm_loadu_ps (p[k] + first + 4 * g)));
        }

        const auto share = _mm_set1_ps (inputShare), sign = _mm_set1_ps (feedbackSigns[b]);
        const auto lower = _mm_set1_ps (-feedbackSumLimit), upper = _mm_set1_ps (feedbackSumLimit);
        for (int g = 0; g < columns / 4; ++g)
        {
            const auto limited = _mm_min_ps (upper, _mm_max_ps (lower, sums[g]));
            const auto diffused = _mm_loadu_ps (d[b] + first + 4 * g);
            _mm_storeu_ps (q[b] + first + 4 * g, _mm_mul_ps (_mm_add_ps (_mm_mul_ps (share, diffused), limited), sign));
        }
       #else
        float sums[columns] = {};
        for (int k = 0; k < numLines; ++k)
            for (int lane = 0; lane < columns; ++lane)
                sums[lane] += m[k][b][0] * p[k][first + lane];
        for (int lane = 0; lane < columns; ++lane)
            q[b][first + lane] = (inputShare * d[b][first + lane] + limit (sums[lane], -feedbackSumLimit, feedbackSumLimit))
                                 * feedbackSigns[b];
       #endif
    }
}
} // namespace

ReverbEngine::ReverbEngine()
{
    // Block 0 serves the input's last pass and then the feedback's, in every sample.
    diffusers[0].setPassesPerSample (2);
    for (int i = 0; i < numLines; ++i)
        feedbackMatrix[i][i] = 1.0f;
    spreadFeedbackMatrix();
}

ReverbEngine::~ReverbEngine() = default;

void ReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! (spec.sampleRate > 0.0) || spec.maximumBlockSize == 0 || spec.numChannels == 0)
        return;

    sampleRate = spec.sampleRate;

    for (int b = 0; b < numDiffusers; ++b)
    {
        int lengths[numLines];
        for (int j = 0; j < numLines; ++j)
            lengths[j] = scaleFrom48k (diffuserLengths[b][j]);

        // Block 0 runs twice per sample (the input's last pass, then the feedback's), each pass
        // writing every line once. An even length keeps each pass reading only its own writes;
        // an odd one would hand the input path's values to the network and the other way round.
        if (b == 0)
            for (auto& length : lengths)
                length += length & 1;

        diffusers[(size_t) b].setLengths (lengths);
    }

    // The jitter is seeded by the rate, so one rate always gives the same lengths.
    auto jitterState = static_cast<std::uint64_t> (static_cast<std::int32_t> (sampleRate));
    int lengths[numLines];
    for (int k = 0; k < numLines; ++k)
    {
        const auto r = static_cast<int> (((nextRandom48 (jitterState) >> 16) * 21u) >> 32);
        lengths[k] = scaleFrom48k (feedbackLengths[k]) + r - 10;
    }
    feedbackLines.prepare (spec, lengths);

    const auto inputHighPass = doza::makeHighPass (sampleRate, 20.0f, inverseRootTwo);
    const auto outputHighPass = doza::makeHighPass (sampleRate, 80.0f, inverseRootTwo);
    for (auto* filter : { &inputHighPassLeft, &inputHighPassRight })
    {
        filter->reset();
        filter->setCoefficients (inputHighPass);
    }
    for (auto* filter : { &outputHighPassLeft, &outputHighPassRight })
    {
        filter->reset();
        filter->setCoefficients (outputHighPass);
    }

    updateEarlyReflections();

    const auto earlyLowPass = doza::makeLowPass (sampleRate, 6000.0f, inverseRootTwo);
    for (auto* filter : { &earlyLowPassLeft, &earlyLowPassRight })
    {
        filter->reset();
        filter->setCoefficients (earlyLowPass);
    }

    buildFeedbackMatrix();
    reset();
    width = 1.0f;
    setDecaySeconds (10.0f);
}

// Clears audio history only. Gains, width, coefficients and the random walk keep their values.
void ReverbEngine::reset() noexcept
{
    for (auto& block : diffusers)
        block.reset();
    feedbackLines.reset();
    inputHighPassLeft.reset();
    inputHighPassRight.reset();
    outputHighPassLeft.reset();
    outputHighPassRight.reset();
    earlyReflections.reset();
    earlyLowPassLeft.reset();
    earlyLowPassRight.reset();
}

void ReverbEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // Blocks 1 and 2 only feed forward, so they diffuse a span of samples at a time; the network
    // runs in shorter runs within the span.
    const auto spanLimit = std::min (diffusers[1].getSpanLimit(), diffusers[2].getSpanLimit());
    for (int start = 0, n = buffer.getNumSamples(); start < n; start += spanLimit)
    {
        const auto count = std::min (spanLimit, n - start);
        float mids[DiffuserBlock::maxSpan];
        filterInputs (left + start, right + start, count, mids);

        float tapsLeft[DiffuserBlock::maxSpan], tapsRight[DiffuserBlock::maxSpan];
        earlyReflections.processSpan (mids, count, tapsLeft, tapsRight);
        Stereo network[DiffuserBlock::maxSpan];
        processNetworkSpan (diffuseInput (mids, count), count, network);

        mixOutputs (tapsLeft, tapsRight, network, count, left + start, right + start);
        softClipInPlace (left + start, count);
        softClipInPlace (right + start, count);
    }
}

void ReverbEngine::setDecaySeconds (float seconds) noexcept
{
    // The argument order in std::min matters: a NaN fails both comparisons and ends up as 30
    // seconds.
    const auto t = seconds < 0.1f ? 0.1f : std::min (30.0f, seconds);
    // Compared with the last applied value, not the last requested one, so a slow ramp of tiny
    // changes still takes effect.
    if (std::abs (t - appliedDecaySeconds) < 0.01f)
        return;

    appliedDecaySeconds = t;

    // The mean uses the nominal lengths, without the jitter. At 48 kHz it is about 2741 samples or
    // 0.0571 s, so a decay of 10 s gives exp (-0.0394), a gain of about 0.961 for every line.
    float sum = 0.0f;
    for (const auto length : feedbackLengths)
        sum += static_cast<float> (scaleFrom48k (length));
    const auto meanLength = sum * 0.0625f;

    // -6.9078 is ln (0.001): the loop gain that takes a pass through the mean length 60 dB
    // down in t seconds.
    auto g = std::exp (((meanLength / static_cast<float> (sampleRate)) * -6.9078f) / t);
    g = g < 0.0f ? 0.0f : std::min (0.99f, g);

    for (auto& gain : feedbackGains)
        gain = g;
}

void ReverbEngine::setDamping (float amount) noexcept
{
    // An amount of 0 leaves the shelves flat and 1 cuts 13 dB per pass; the amount is not clamped.
    const auto gain = juce::Decibels::decibelsToGain (-13.0f * amount);
    feedbackLines.setShelves (doza::makeHighShelf (sampleRate, FilteredDelayLines::shelfFrequency,
                                                   FilteredDelayLines::shelfQ, gain));
}

void ReverbEngine::setWidth (float newWidth) noexcept
{
    width = newWidth;
}

void ReverbEngine::updateEarlyReflections()
{
    // 0.015 as the single-precision constant, widened: 719 samples at 48 kHz, not 720.
    const auto capacity = static_cast<int> (sampleRate * static_cast<double> (0.015f));
    earlyReflections.setCapacity (capacity);

    const auto rate = static_cast<float> (sampleRate);
    for (int t = 0; t < numTaps; ++t)
    {
        const auto& setting = tapSettings[t];
        // Milliseconds become fractional samples: 0.3 ms at 48 kHz is 14.4.
        earlyReflections.setTap (t, setting.leftMs * rate / 1000.0f, setting.rightMs * rate / 1000.0f,
                                 setting.leftGain, setting.rightGain);
    }
}

int ReverbEngine::scaleFrom48k (int samplesAt48k) const noexcept
{
    if (sampleRate <= 0.0)
        return samplesAt48k;
    // Rounds toward zero: 1009 samples become 927 at 44.1 kHz.
    return static_cast<int> (static_cast<double> (samplesAt48k) * sampleRate / 48000.0);
}

void ReverbEngine::buildFeedbackMatrix() noexcept
{
    // Householder reflection I - 2vv' about v = (16, -1, ..., -1) / sqrt (271): orthogonal, so
    // the loop loses energy only through its gains and shelves.
    const auto norm = std::sqrt (1.05859375f);
    float v[numLines];
    v[0] = 1.0f / norm;
    for (int i = 1; i < numLines; ++i)
        v[i] = -0.0625f / norm;

    for (int i = 0; i < numLines; ++i)
        for (int j = 0; j < numLines; ++j)
            feedbackMatrix[i][j] = i == j ? 1.0f - v[j] * (2.0f * v[i]) : v[j] * (-2.0f * v[i]);
    spreadFeedbackMatrix();
}

void ReverbEngine::spreadFeedbackMatrix() noexcept
{
    for (int k = 0; k < numLines; ++k)
        for (int b = 0; b < numLines; ++b)
            std::fill (std::begin (feedbackMatrixInLanes[k][b]), std::end (feedbackMatrixInLanes[k][b]), feedbackMatrix[k][b]);
}

// The early reflections' low-passes, the width and the output high-passes, before the clip,
// for `count` samples. The four filters run in the lanes of one register, the early low-passes
// in lanes 0 and 1 and the output high-passes in lanes 2 and 3, each lane stepping exactly as
// its own filter: they take their samples at the same time, so one step does the work of four.
void ReverbEngine::mixOutputs (const float* tapsLeft, const float* tapsRight, const Stereo* network, int count,
                               float* left, float* right) noexcept
{
    const auto w = width;
   #if JUCE_USE_SSE_INTRINSICS
    auto earlyLowPass = doza::pairOfSections (earlyLowPassLeft, earlyLowPassRight);
    auto outputHighPass = doza::pairOfSections (outputHighPassLeft, outputHighPassRight);
    auto filters = doza::stackSections (earlyLowPass, outputHighPass);
    const auto level = _mm_set1_ps (earlyLevel), gain = _mm_set1_ps (outputGain);
    for (int i = 0; i < count; ++i)
    {
        const auto mid = (network[i].left + network[i].right) * 0.5f;
        const auto side = (network[i].left - network[i].right) * 0.5f * w;
        const auto filtered = filters.processSample (
            doza::Lanes::fromNative (_mm_setr_ps (tapsLeft[i], tapsRight[i], mid + side, mid - side))).value;
        const auto early = _mm_mul_ps (filtered, level);
        const auto wet = _mm_movehl_ps (filtered, filtered);

        const auto out = _mm_mul_ps (_mm_add_ps (wet, early), gain);
        left[i] = _mm_cvtss_f32 (out);
        right[i] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }
    doza::unstackStates (filters, earlyLowPass, outputHighPass);
    doza::storeStates (earlyLowPass, earlyLowPassLeft, earlyLowPassRight);
    doza::storeStates (outputHighPass, outputHighPassLeft, outputHighPassRight);
   #else
    for (int i = 0; i < count; ++i)
    {
        const auto early = filterEarlyReflections (tapsLeft[i], tapsRight[i]);
        const auto mid = (network[i].left + network[i].right) * 0.5f;
        const auto side = (network[i].left - network[i].right) * 0.5f * w;
        const auto wetLeft = outputHighPassLeft.processSample (mid + side);
        const auto wetRight = outputHighPassRight.processSample (mid - side);

        left[i] = (wetLeft + early.left) * outputGain;
        right[i] = (wetRight + early.right) * outputGain;
    }
   #endif
}

// The input high-passes and the mid of their outputs for `count` samples. Limited first: a
// finite input near the float maximum would overflow the high-passes' state and leave every
// later output sample NaN. Where SSE serves, the left and right filters run as a pair in the
// lanes of one register, each lane stepping exactly as its own filter.
void ReverbEngine::filterInputs (const float* left, const float* right, int count, float* mids) noexcept
{
   #if JUCE_USE_SSE_INTRINSICS
    auto inputHighPass = doza::pairOfSections (inputHighPassLeft, inputHighPassRight);
    for (int i = 0; i < count; ++i)
    {
        const auto filtered = inputHighPass.processSample (
            doza::pairOfLanes (limit (left[i], -maximumInputLevel, maximumInputLevel),
                               limit (right[i], -maximumInputLevel, maximumInputLevel)))
                                  .value;
        const auto l = _mm_cvtss_f32 (filtered);
        const auto r = _mm_cvtss_f32 (_mm_shuffle_ps (filtered, filtered, _MM_SHUFFLE (1, 1, 1, 1)));
        mids[i] = (l + r) * 0.5f;
    }
    doza::storeStates (inputHighPass, inputHighPassLeft, inputHighPassRight);
   #else
    for (int i = 0; i < count; ++i)
    {
        const auto l = inputHighPassLeft.processSample (limit (left[i], -maximumInputLevel, maximumInputLevel));
        const auto r = inputHighPassRight.processSample (limit (right[i], -maximumInputLevel, maximumInputLevel));
        mids[i] = (l + r) * 0.5f;
    }
   #endif
}

ReverbEngine::Stereo ReverbEngine::filterEarlyReflections (float tapsLeft, float tapsRight) noexcept
{
    return { earlyLowPassLeft.processSample (tapsLeft) * earlyLevel,
             earlyLowPassRight.processSample (tapsRight) * earlyLevel };
}

const DiffuserBlock::Span& ReverbEngine::diffuseInput (const float* mids, int count) noexcept
{
    // All sixteen inputs of block 1 read the same mono span; its outputs then become the separate
    // inputs of block 2. The returned reference is to a member that the next call overwrites.
    const float* const uniform[numLines] = { mids, mids, mids, mids, mids, mids, mids, mids,
                                             mids, mids, mids, mids, mids, mids, mids, mids };
    diffusers[1].diffuseSpan (uniform, count, firstDiffusion);

    const float* rows[numLines];
    for (int j = 0; j < numLines; ++j)
        rows[j] = firstDiffusion[j];
    diffusers[2].diffuseSpan (rows, count, secondDiffusion);
    return secondDiffusion;
}

void ReverbEngine::processNetworkSpan (const DiffuserBlock::Span& diffused, int count, Stereo* network) noexcept
{
    if (diffusers[0].getPassSpanLimit() > 0 && longestNetworkRun > 1)
    {
        for (int i = 0; i < count;)
            i += processNetworkRun (diffused, i, count - i, network);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        float x[numLines];
        for (int j = 0; j < numLines; ++j)
            x[j] = diffused[j][i];
        network[i] = processNetwork (x);
    }
}

// Samples from `start` on, as many as the network can take as one run, at least one: the
// samples processNetwork would give one by one, with its arithmetic. A run stays within one
// step of the walk, so the lines' delays hold; within block 0's shortest pass and the lines'
// shortest delay, so every read finds values written before the run; its sums run in their
// order, each sample's own.
int ReverbEngine::processNetworkRun (const DiffuserBlock::Span& diffused, int start, int count, Stereo* network) noexcept
{
    stepRandomWalk();
    const auto reads = feedbackLines.readsAt (static_cast<float> (sampleRate) * walkDepthSeconds);
    const auto length = std::min ({ count, diffusers[0].getPassSpanLimit(), walkPeriod - walkCounter,
                                    reads.shortestWhole, longestNetworkRun });
    if (length < 2)
    {
        float x[numLines];
        for (int j = 0; j < numLines; ++j)
            x[j] = diffused[j][start];
        network[start] = processNetworkAfterWalk (x);
        return 1;
    }
    walkCounter += length - 1;

    const float* inputs[numLines];
    for (int j = 0; j < numLines; ++j)
        inputs[j] = diffused[j] + start;
    diffusers[0].diffusePassSpan (0, inputs, length, runInput);

    feedbackLines.readRun (reads, length, runLines);
    mixFeedbackRun (length);

    const float* mixed[numLines];
    for (int j = 0; j < numLines; ++j)
        mixed[j] = runMixed[j];
    diffusers[0].diffusePassSpan (1, mixed, length, runFeedback);
    feedbackLines.writeRun (runFeedback, length);

    sumOutputsRun (length, network + start);
    return length;
}

// sumOutputs of every sample of a run, from runLines: the sums in sumOutputs' order, four
// samples to a register where the run allows.
void ReverbEngine::sumOutputsRun (int count, Stereo* network) const noexcept
{
    int i = 0;
   #if JUCE_USE_SSE_INTRINSICS
    const auto scale = _mm_set1_ps (1.0f / std::sqrt (8.0f)), five = _mm_set1_ps (5.0f);
    for (; i + 4 <= count; i += 4)
    {
        auto sumLeft = _mm_setzero_ps(), sumRight = _mm_setzero_ps();
        for (int k = 0; k < numLines; k += 2)
        {
            sumLeft = _mm_add_ps (sumLeft, _mm_loadu_ps (runLines[k] + i));
            sumRight = _mm_add_ps (sumRight, _mm_loadu_ps (runLines[k + 1] + i));
        }
        sumLeft = _mm_mul_ps (_mm_mul_ps (sumLeft, scale), five);
        sumRight = _mm_mul_ps (_mm_mul_ps (sumRight, scale), five);

        float pairs[8];
        _mm_storeu_ps (pairs, _mm_unpacklo_ps (sumLeft, sumRight));
        _mm_storeu_ps (pairs + 4, _mm_unpackhi_ps (sumLeft, sumRight));
        for (int j = 0; j < 4; ++j)
            network[i + j] = { pairs[2 * j], pairs[2 * j + 1] };
    }
   #endif
    for (; i < count; ++i)
    {
        float y[numLines];
        for (int k = 0; k < numLines; ++k)
            y[k] = runLines[k][i];
        network[i] = sumOutputs (y);
    }
}

ReverbEngine::Stereo ReverbEngine::processNetwork (const float (&x)[numLines]) noexcept
{
    // The walk and block 0's input pass touch nothing of each other's.
    stepRandomWalk();
    return processNetworkAfterWalk (x);
}

ReverbEngine::Stereo ReverbEngine::processNetworkAfterWalk (const float (&x)[numLines]) noexcept
{
    float d[numLines];
    {
        const auto& diffused = diffusers[0].diffuse (x);
        std::copy (std::begin (diffused), std::end (diffused), d);
    }

    float y[numLines];
    feedbackLines.read (static_cast<float> (sampleRate) * walkDepthSeconds, y);

    float q[numLines];
    mixFeedback (y, d, q);
    feedbackLines.write (diffusers[0].diffuse (q));

    return sumOutputs (y);
}

void ReverbEngine::stepRandomWalk() noexcept
{
    const auto count = walkCounter++;
    // Counts 0 to 127 return early and 128 moves the walk, so it steps on every 129th sample.
    if (count < walkPeriod - 1)
        return;

    walkCounter = 0;
    for (auto& wander : feedbackLines.wander)
    {
        const auto draw = static_cast<float> (nextRandom48 (walkRandomState) >> 16) * 0x1p-32f;
        // Converting a draw near 2^32 to float can round it up to exactly 1, so it is held just
        // below. A step then changes a position by at most 0.003, which is about 0.2 samples of
        // delay at 48 kHz.
        const auto u = std::min (draw, 0.99999988f);
        const auto v = wander + (2.0f * u - 1.0f) * walkStep;
        wander = v < -1.0f ? -1.0f : std::min (1.0f, v);
    }
}

void ReverbEngine::mixFeedback (const float (&y)[numLines], const float (&diffused)[numLines],
                                float (&q)[numLines]) const noexcept
{
    float p[numLines];
    // The matrix has no zero entries, so a single non-finite product would spread to all sixteen
    // sums.
    for (int k = 0; k < numLines; ++k)
        p[k] = finiteOrZero (y[k] * feedbackGains[k]);

    float s[numLines];
    multiplySymmetric16 (feedbackMatrix, p, s, std::make_index_sequence<numLines> {});

    // Through a local, since q might alias `diffused` as far as the vectoriser knows.
    float mixed[numLines];
    // Only the matrix sum is limited; the fresh input is added afterwards at a tenth of its level,
    // and the sign applies to both.
    for (int b = 0; b < numLines; ++b)
        mixed[b] = (inputShare * diffused[b] + limit (s[b], -feedbackSumLimit, feedbackSumLimit)) * feedbackSigns[b];
    std::copy (std::begin (mixed), std::end (mixed), q);
}

// mixFeedback for `count` samples of a run, from the damped lines and block 0's input pass into
// runMixed. The matrix product goes over tiles of columns with the sums of each column in its
// own lanes, in mixFeedback's order.
void ReverbEngine::mixFeedbackRun (int count) noexcept
{
    const auto padded = (count + 3) & ~3;
    DiffuserBlock::Span p;
    for (int k = 0; k < numLines; ++k)
    {
        for (int i = 0; i < count; ++i)
            p[k][i] = finiteOrZero (runLines[k][i] * feedbackGains[k]);
        std::fill (p[k] + count, p[k] + padded, 0.0f);
    }

    // The columns past `count` mix zeros and whatever block 0 left there, and are not used.
    int first = 0;
    for (; first + 16 <= padded; first += 16)
        mixColumns<16> (feedbackMatrixInLanes, p, runInput, runMixed, first);
    for (; first < padded; first += 4)
        mixColumns<4> (feedbackMatrixInLanes, p, runInput, runMixed, first);
}

ReverbEngine::Stereo ReverbEngine::sumOutputs (const float (&y)[numLines]) noexcept
{
    float sumLeft = 0.0f, sumRight = 0.0f;
    // Even lines go left and odd lines right, eight to a side. The root of 8 evens out the sum of
    // eight unrelated signals, and the factor of 5 brings the total scale to about 1.77.
    for (int k = 0; k < numLines; k += 2)
    {
        sumLeft += y[k];
        sumRight += y[k + 1];
    }
    const auto scale = 1.0f / std::sqrt (8.0f);
    return { sumLeft * scale * 5.0f, sumRight * scale * 5.0f };
}
