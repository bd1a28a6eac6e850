#include "engine/ToneStage.h"

#include "StageSignals.h"
#include "ToneStageProbe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stage_test;

namespace
{
constexpr int responseLength = 96; // three glide steps

ToneStage preparedAt (double rate, float hue)
{
    ToneStage stage;
    stage.setTone (hue);
    stage.prepare (specAt (rate)); // snaps the gains to the hue's targets
    return stage;
}

// Channel 0's impulse response of a copy of the stage, from cleared filter state.
std::vector<float> impulseResponse (ToneStage stage)
{
    stage.reset();
    juce::AudioBuffer<float> buffer (2, responseLength);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    stage.process (buffer);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + responseLength };
}

// The same chain built directly from the shelves' settings.
std::vector<float> referenceResponse (double rate, float lowDb, float highCornerHz, float highDb)
{
    doza::Biquad low, high, peak;
    low.setCoefficients (doza::makeLowShelf (rate, 250.0f, 0.707f, juce::Decibels::decibelsToGain (lowDb)));
    high.setCoefficients (doza::makeHighShelf (rate, highCornerHz, 0.707f, juce::Decibels::decibelsToGain (highDb)));
    peak.setCoefficients (doza::makePeakFilter (rate, 9500.0f, 1.0f, juce::Decibels::decibelsToGain (-1.5f)));

    std::vector<float> response;
    for (int i = 0; i < responseLength; ++i)
        response.push_back (peak.processSample (high.processSample (low.processSample (i == 0 ? 1.0f : 0.0f))));
    return response;
}

void expectSameResponse (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-6f) << "sample " << i;
}

void processBlocks (ToneStage& stage, int blockLength, int blocks)
{
    juce::AudioBuffer<float> buffer (2, blockLength);
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        stage.process (buffer);
    }
}
} // namespace

TEST (ToneStage, HueHalfLeavesOnlyThePeak)
{
    auto stage = preparedAt (sampleRate, 0.5f);

    // The peak's own skirt costs 0.013 dB at 1000 Hz.
    struct Case { double frequencyHz; double expectedDb; };
    for (const auto [frequencyHz, expectedDb] : { Case { 50, 0.0 }, Case { 1000, 0.0 }, Case { 9500, -1.5 } })
    {
        auto copy = stage;
        EXPECT_NEAR (sineGainDb ([&] (auto& buffer) { copy.process (buffer); }, sampleRate, frequencyHz), expectedDb, 0.02)
            << frequencyHz << " Hz";
    }

    expectSameResponse (impulseResponse (stage), referenceResponse (sampleRate, 0.0f, 4500.0f, 0.0f));
}

TEST (ToneStage, HueSetsShelfTargetsAndHighCorner)
{
    struct Case { float hue; float lowDb; float highDb; float highCornerHz; };
    for (const auto& c : { Case { 0.0f, 12.0f, -30.0f, 1700.0f }, Case { 0.25f, 6.0f, -15.0f, 1700.0f },
                           Case { 0.5f, 0.0f, 0.0f, 4500.0f }, Case { 0.75f, -6.0f, 5.0f, 4500.0f },
                           Case { 1.0f, -12.0f, 10.0f, 4500.0f }, Case { -3.0f, 12.0f, -30.0f, 1700.0f },
                           Case { 7.0f, -12.0f, 10.0f, 4500.0f } })
    {
        auto stage = preparedAt (sampleRate, c.hue);
        EXPECT_FLOAT_EQ (stage.getLowGainDb(), c.lowDb) << "hue " << c.hue;
        EXPECT_FLOAT_EQ (stage.getHighGainDb(), c.highDb) << "hue " << c.hue;
        EXPECT_EQ (stage.getHighCornerHz(), c.highCornerHz) << "hue " << c.hue;

        // Well below the low corner the low shelf's full gain shows.
        EXPECT_NEAR (sineGainDb ([&] (auto& buffer) { stage.process (buffer); }, sampleRate, 20.0), c.lowDb, 0.3)
            << "hue " << c.hue;
    }
}

// From hue 0.5 to 0 at 48 kHz a step moves the low gain by 12 / 7200 dB and the high gain by
// -30 / 7200 dB, so the shelves are first recomputed at the third step.
TEST (ToneStage, BlocksAdvanceTheGlideOnceEvery32Samples)
{
    constexpr float lowAfterThree = 3 * 12.0f / 7200.0f;
    constexpr float highAfterThree = 3 * -30.0f / 7200.0f;

    struct Case { int blockLength; int blocks; float lowDb; float highDb; };
    for (const auto& c : { Case { 1, 2, 0.0f, 0.0f }, Case { 1, 3, lowAfterThree, highAfterThree },
                           Case { 33, 1, 0.0f, 0.0f }, Case { 33, 2, lowAfterThree, highAfterThree },
                           Case { 32, 2, 0.0f, 0.0f }, Case { 32, 3, lowAfterThree, highAfterThree },
                           Case { 96, 1, lowAfterThree, highAfterThree }, Case { 0, 5, 0.0f, 0.0f } })
    {
        auto stage = preparedAt (sampleRate, 0.5f);
        stage.setTone (0.0f);
        processBlocks (stage, c.blockLength, c.blocks);
        EXPECT_NEAR (stage.getLowGainDb(), c.lowDb, 1.0e-6f) << c.blocks << " blocks of " << c.blockLength;
        EXPECT_NEAR (stage.getHighGainDb(), c.highDb, 1.0e-6f) << c.blocks << " blocks of " << c.blockLength;
    }
}

TEST (ToneStage, HighCornerSwitchesAtOnceAndShelvesTakeItUpAtTheNextRecomputation)
{
    auto stage = preparedAt (sampleRate, 0.25f);
    stage.setTone (0.75f);
    EXPECT_EQ (stage.getHighCornerHz(), 4500.0f);

    // Three steps move the high gain by less than 0.01 dB: the shelves still use 1700 Hz.
    expectSameResponse (impulseResponse (stage), referenceResponse (sampleRate, 6.0f, 1700.0f, -15.0f));

    // The fourth step recomputes them with the new corner and the gains reached so far.
    processBlocks (stage, 1, 4);
    EXPECT_NEAR (stage.getLowGainDb(), 6.0f - 4 * 12.0f / 7200.0f, 1.0e-5f);
    EXPECT_NEAR (stage.getHighGainDb(), -15.0f + 4 * 20.0f / 7200.0f, 1.0e-5f);
    expectSameResponse (impulseResponse (stage),
                        referenceResponse (sampleRate, stage.getLowGainDb(), 4500.0f, stage.getHighGainDb()));
}

TEST (ToneStage, PrepareAtANewRateRecomputesTheShelves)
{
    auto stage = preparedAt (sampleRate, 0.0f);
    stage.prepare (specAt (96000.0));
    expectSameResponse (impulseResponse (stage), referenceResponse (96000.0, 12.0f, 1700.0f, -30.0f));

    // A glide in progress ends at its target.
    stage.setTone (1.0f);
    processBlocks (stage, 32, 10);
    stage.prepare (specAt (44100.0));
    expectSameResponse (impulseResponse (stage), referenceResponse (44100.0, -12.0f, 4500.0f, 10.0f));
}

TEST (ToneStage, TouchesOnlyChannelsZeroAndOne)
{
    auto stage = preparedAt (sampleRate, 0.0f);

    const auto mono = noise (1, 256);
    auto monoOut = mono;
    stage.process (monoOut);
    EXPECT_TRUE (sameSamples (monoOut, mono, 0));

    const auto three = noise (3, 256);
    auto threeOut = three;
    stage.process (threeOut);
    EXPECT_FALSE (sameSamples (threeOut, three, 0));
    EXPECT_TRUE (sameSamples (threeOut, three, 2));
}

namespace
{
struct HueMove
{
    int atBlock;
    float hue;
};

// The stage on noise in blocks of the given length, the hue moving before the given blocks.
// With `crossover` false the stage takes a new corner in one sample.
std::vector<float> renderHueMoves (double rate, int blockLength, float from, const std::vector<HueMove>& moves,
                                   bool crossover, int length = 8192)
{
    auto stage = preparedAt (rate, from);
    if (! crossover)
        ToneStageProbe::setCrossoverLength (stage, 0);

    const auto input = noise (2, length, 0.5f, 11);
    std::vector<float> output;
    for (int start = 0, block = 0; start < length; start += blockLength, ++block)
    {
        for (const auto& move : moves)
            if (move.atBlock == block)
                stage.setTone (move.hue);
        const auto count = std::min (blockLength, length - start);
        juce::AudioBuffer<float> buffer (2, count);
        buffer.copyFrom (0, 0, input, 0, start, count);
        buffer.copyFrom (1, 0, input, 1, start, count);
        stage.process (buffer);
        for (int i = 0; i < count; ++i)
        {
            output.push_back (buffer.getSample (0, i));
            output.push_back (buffer.getSample (1, i));
        }
    }
    return output;
}

// The first and last sample at which two renders differ, or -1.
std::pair<int, int> differingSpan (const std::vector<float>& a, const std::vector<float>& b)
{
    std::pair<int, int> span { -1, -1 };
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
        {
            const auto sample = static_cast<int> (i / 2);
            span.first = span.first < 0 ? sample : span.first;
            span.second = sample;
        }
    return span;
}

int crossoverLength (double rate) { return static_cast<int> (std::lround (0.005 * rate)); }
} // namespace

// The shelves that take the new corner are the ones without the crossover: the output differs
// from theirs only while the old shelves fade out, for 5 ms from the switch, however the
// blocks fall.
TEST (ToneStage, ANewCornerCrossesOverFromTheOldShelvesFor5Milliseconds)
{
    struct Case { double rate; int blockLength; float from, to; };
    for (const auto& c : { Case { 48000.0, 512, 0.2f, 0.8f }, Case { 48000.0, 32, 0.8f, 0.2f },
                           Case { 44100.0, 7, 0.2f, 0.8f }, Case { 44100.0, 512, 0.45f, 0.55f } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockLength << ", hue " << c.from << " -> " << c.to);
        const std::vector<HueMove> moves { { 1024 / c.blockLength, c.to } };
        const auto span = differingSpan (renderHueMoves (c.rate, c.blockLength, c.from, moves, true),
                                         renderHueMoves (c.rate, c.blockLength, c.from, moves, false));
        ASSERT_GE (span.first, moves[0].atBlock * c.blockLength);
        EXPECT_LT (span.second - span.first, crossoverLength (c.rate));
    }
}

// Back across 0.5 before the crossover has ended: a second crossover starts from the shelves in
// use at the next recomputation (within a few glide steps), and 5 ms after it the stage is
// exact again.
TEST (ToneStage, ACornerChangeDuringACrossoverStartsAnother)
{
    const std::vector<HueMove> moves { { 32, 0.8f }, { 35, 0.2f } };
    const auto span = differingSpan (renderHueMoves (sampleRate, 32, 0.2f, moves, true),
                                     renderHueMoves (sampleRate, 32, 0.2f, moves, false));
    ASSERT_GE (span.first, 32 * 32);
    EXPECT_GT (span.second, 35 * 32);
    EXPECT_LT (span.second, 35 * 32 + 4 * 32 + crossoverLength (sampleRate));
}

TEST (ToneStage, AFlatShelfTakesANewCornerWithoutACrossover)
{
    // Prepared before any hue: the shelves are flat at the stage's first corner.
    ToneStage crossed, atOnce;
    for (auto* stage : { &crossed, &atOnce })
        stage->prepare (specAt (sampleRate));
    ToneStageProbe::setCrossoverLength (atOnce, 0);

    auto a = noise (2, 4096, 0.5f, 5);
    auto b = a;
    crossed.setTone (0.3f);
    atOnce.setTone (0.3f);
    crossed.process (a);
    atOnce.process (b);
    EXPECT_TRUE (sameBlock (a, b));
}
