#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

using namespace testing_support;

namespace
{
// A sustained chord at -12 dBFS of three saw-like tones (A3, C#4, E4) with partials below
// 2 kHz, so that the band above 8 kHz holds only what the processing adds; the right channel's
// partials are shifted in phase so that the depth stage has a side. Rendered once per rate.
const std::vector<float>& chord (double rate, int channel, int length)
{
    static std::map<std::pair<double, int>, std::vector<float>> cache;
    auto& samples = cache[{ rate, channel }];
    if ((int) samples.size() >= length)
        return samples;

    samples.assign ((size_t) length, 0.0f);
    for (const auto rootHz : { 220.0, 277.18, 329.63 })
        for (int k = 1; k * rootHz < 2000.0; ++k)
        {
            const auto omega = juce::MathConstants<double>::twoPi * rootHz * k / rate;
            const auto phase = channel * 0.7 * k;
            for (int i = 0; i < length; ++i)
                samples[(size_t) i] += static_cast<float> (0.25 / 6.0 * std::sin (omega * i + phase) / k);
        }

    // Faded in, so that the reverb carries no onset click of its own.
    const auto fadeIn = static_cast<int> (0.1 * rate);
    for (int i = 0; i < std::min (fadeIn, length); ++i)
        samples[(size_t) i] *= static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fadeIn));
    return samples;
}

struct Setting
{
    const char* id;
    float value;
};

struct Change
{
    double atSeconds; // applied at the first block that starts at or after it
    const char* id;
    float value;
};

struct Output
{
    std::vector<float> left, right;
};

struct Render
{
    double rate;
    int blockSize;
    int style;
    std::vector<Setting> settings; // after the preparation
    std::vector<Change> changes;
    double seconds = 0.4;
    bool settleTone = false; // a second preparation ends the tone's glide to the first hue

    int lengthInSamples() const { return static_cast<int> (seconds * rate); }

    int blockStartAtOrAfter (double atSeconds) const
    {
        const auto sample = static_cast<int> (std::ceil (atSeconds * rate));
        return (sample + blockSize - 1) / blockSize * blockSize;
    }

    // splitAt (if not negative) splits the block containing it there, and beforeSplit runs on
    // the processor between the two parts.
    Output run (int splitAt = -1, const std::function<void (REDADEROAudioProcessor&)>& beforeSplit = {},
                const std::function<void (REDADEROAudioProcessor&)>& afterPreparation = {}) const
    {
        REDADEROAudioProcessor processor;
        setParameter (processor, ParameterIds::style, static_cast<float> (style));
        processor.setPlayConfigDetails (2, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        for (const auto& s : settings)
            setParameter (processor, s.id, s.value);
        if (settleTone)
        {
            auto silence = makeSilence (2, blockSize);
            process (processor, silence);
            processor.prepareToPlay (rate, blockSize);
        }
        if (afterPreparation)
            afterPreparation (processor);

        const auto length = lengthInSamples();
        const auto& left = chord (rate, 0, length);
        const auto& right = chord (rate, 1, length);
        Output output { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

        const auto processPart = [&] (int start, int count)
        {
            juce::AudioBuffer<float> block (2, count);
            for (int i = 0; i < count; ++i)
            {
                block.setSample (0, i, left[(size_t) (start + i)]);
                block.setSample (1, i, right[(size_t) (start + i)]);
            }
            process (processor, block);
            for (int i = 0; i < count; ++i)
            {
                output.left[(size_t) (start + i)] = block.getSample (0, i);
                output.right[(size_t) (start + i)] = block.getSample (1, i);
            }
        };

        for (int start = 0; start < length; start += blockSize)
        {
            for (const auto& c : changes)
                if (blockStartAtOrAfter (c.atSeconds) == start)
                    setParameter (processor, c.id, c.value);

            const auto count = std::min (blockSize, length - start);
            if (splitAt > start && splitAt < start + count)
            {
                processPart (start, splitAt - start);
                if (beforeSplit)
                    beforeSplit (processor);
                processPart (splitAt, start + count - splitAt);
            }
            else
            {
                if (splitAt == start && beforeSplit)
                    beforeSplit (processor);
                processPart (start, count);
            }
        }
        return output;
    }
};

// The output's high band: above 8 kHz (fourth-order Butterworth high-pass), both channels.
std::vector<double> highBand (const Output& output, double rate)
{
    std::vector<double> band (output.left.size(), 0.0);
    for (const auto* channel : { &output.left, &output.right })
    {
        doza::Biquad first, second;
        first.setCoefficients (doza::ArrayCoefficients::makeHighPass (rate, 8000.0f, 0.5412f));
        second.setCoefficients (doza::ArrayCoefficients::makeHighPass (rate, 8000.0f, 1.3066f));
        for (size_t i = 0; i < band.size(); ++i)
        {
            const auto y = static_cast<double> (second.processSample (first.processSample ((*channel)[i])));
            band[i] += y * y;
        }
    }
    return band;
}

// The loudest millisecond of the high band in [from, to), in dB.
double loudestMillisecondDb (const Output& output, double rate, int from, int to)
{
    const auto band = highBand (output, rate);
    const auto frame = static_cast<int> (rate / 1000.0);
    double loudest = 0.0;
    for (int start = from; start + frame <= to; start += frame / 2)
    {
        double energy = 0.0;
        for (int i = start; i < start + frame; ++i)
            energy += band[(size_t) i];
        loudest = std::max (loudest, energy);
    }
    return 10.0 * std::log10 (loudest + 1.0e-30);
}

int fadeLengthAt (double rate) { return static_cast<int> (std::lround (0.005 * rate)); }

struct Condition
{
    double rate;
    int blockSize;
};

constexpr Condition conditions[] = { { 44100.0, 32 }, { 44100.0, 512 }, { 48000.0, 32 }, { 48000.0, 512 } };

constexpr double switchSeconds = 0.3;

void switchInstantly (REDADEROAudioProcessor& processor) { ProcessorProbe (processor).switchInstantly(); }

struct Held
{
    Output output;
    int from = 0; // the first sample that counts
};

// How far the loudest millisecond of the high band around a switch rises above the held
// renders' loudest, in dB. The window runs from 2 ms before the switch to 20 ms after the fade.
double clickExcessDb (const Output& moving, const std::vector<Held>& held, double rate, int switchSample, int fadeSamples)
{
    const auto from = switchSample - static_cast<int> (0.002 * rate);
    const auto to = switchSample + fadeSamples + static_cast<int> (0.02 * rate);
    auto heldDb = -300.0;
    for (const auto& h : held)
        heldDb = std::max (heldDb, loudestMillisecondDb (h.output, rate, std::max (from, h.from), to));
    return loudestMillisecondDb (moving, rate, from, to) - heldDb;
}

int firstDifference (const Output& a, const Output& b)
{
    for (size_t i = 0; i < a.left.size(); ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return (int) i;
    return -1;
}

// The largest difference after a fade that begins at its first difference from the reference,
// relative to the reference's peak, in dB; -inf when they are the same there.
double differenceAfterFadeDb (const Output& actual, const Output& reference, int fadeSamples, int laterBy = 0)
{
    const auto first = firstDifference (actual, reference);
    if (first < 0)
        return -std::numeric_limits<double>::infinity();
    float largest = 0.0f, peak = 0.0f;
    for (size_t i = 0; i < actual.left.size(); ++i)
    {
        peak = std::max ({ peak, std::abs (reference.left[i]), std::abs (reference.right[i]) });
        if ((int) i >= first + fadeSamples + laterBy)
            largest = std::max ({ largest, std::abs (actual.left[i] - reference.left[i]),
                                  std::abs (actual.right[i] - reference.right[i]) });
    }
    return largest == 0.0f ? -std::numeric_limits<double>::infinity() : 20.0 * std::log10 (largest / peak);
}

// The two outputs differ only in one window of the fade's length, starting at or after the
// switch.
void expectSameOutsideOneFade (const Output& actual, const Output& reference, int switchSample, int fadeSamples)
{
    const auto first = firstDifference (actual, reference);
    ASSERT_GE (first, 0) << "the fade changed nothing";
    EXPECT_GE (first, switchSample);
    EXPECT_EQ (differenceAfterFadeDb (actual, reference, fadeSamples), -std::numeric_limits<double>::infinity());
}

class ClickFreeSwitching : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// A control move in one style: the value before it and its changes.
struct Move
{
    const char* name;
    const char* id;
    float from;
    std::vector<Change> changes;
    bool settleTone = false;

    // Whether the render held at the last value is a fair comparison; when it is not, the
    // processor that switches in one sample is, from 4 ms after its switch.
    bool heldAtTheEndToo = true;
};

std::vector<Change> sweep (const char* id, float from, float to, double startSeconds, double stepSeconds)
{
    std::vector<Change> changes;
    const auto steps = static_cast<int> (std::lround (std::abs (to - from) / 0.01f));
    for (int step = 1; step <= steps; ++step)
        changes.push_back ({ startSeconds + step * stepSeconds, id,
                             from + (to - from) * static_cast<float> (step) / static_cast<float> (steps) });
    return changes;
}

// Against the held renders, and against the processor that switches in one sample (as it did
// before the crossovers): that one clicks, this one does not, and the two differ only from the
// switch for the crossover's length, unless a stage that remembers its input follows the
// crossover (then its memory of those samples fades away as its state does).
void expectACrossoverWithoutClick (int style, const Move& move, bool memoryFollows)
{
    for (const auto& condition : conditions)
    {
        SCOPED_TRACE (testing::Message() << move.name << ", style " << style << ", " << condition.rate
                                         << " Hz, blocks of " << condition.blockSize);
        Render moving { condition.rate, condition.blockSize, style, { { move.id, move.from } }, move.changes };
        moving.settleTone = move.settleTone;
        const auto fade = fadeLengthAt (condition.rate);
        const auto faded = moving.run();
        const auto instant = moving.run (-1, {}, switchInstantly);

        const auto switchSample = firstDifference (faded, instant);
        ASSERT_GE (switchSample, moving.blockStartAtOrAfter (move.changes.front().atSeconds));

        auto held = moving;
        held.changes.clear();
        std::vector<Held> heldOutputs { { held.run() } };
        if (move.heldAtTheEndToo)
        {
            held.settings = { { move.id, move.changes.back().value } };
            heldOutputs.push_back ({ held.run() });
        }
        else
        {
            heldOutputs.push_back ({ instant, switchSample + static_cast<int> (0.004 * condition.rate) });
        }

        const auto before = clickExcessDb (instant, heldOutputs, condition.rate, switchSample, fade);
        const auto after = clickExcessDb (faded, heldOutputs, condition.rate, switchSample, fade);
        EXPECT_LT (after, 6.0) << "at once: " << before << " dB";

        if (memoryFollows)
            EXPECT_LT (differenceAfterFadeDb (faded, instant, fade, static_cast<int> (0.05 * condition.rate)), -70.0);
        else
            expectSameOutsideOneFade (faded, instant, switchSample, fade);
    }
}

TEST_F (ClickFreeSwitching, TheDepthStageCrossesOverWhenImmerseReachesOrLeavesZero)
{
    const Move moves[] = {
        { "depth 0.01 -> 0", ParameterIds::depth, 0.01f, { { switchSeconds, ParameterIds::depth, 0.0f } } },
        { "depth 0 -> 0.01", ParameterIds::depth, 0.0f, { { switchSeconds, ParameterIds::depth, 0.01f } } },
        { "depth swept 0.1 -> 0", ParameterIds::depth, 0.1f,
          sweep (ParameterIds::depth, 0.1f, 0.0f, switchSeconds - 0.05, 0.005) },
    };
    for (const auto style : { Style::canyon, Style::cathedral, Style::inferno })
        for (const auto& move : moves)
            expectACrossoverWithoutClick (style, move, style == Style::cathedral);
}

// The tone has settled at the first hue. For the step, the render held at 0.8 is no fair
// comparison: the shelf gains take seconds to get there, and it is 24 dB brighter meanwhile.
// The depth stage (and the Cathedral layer) follow the tone stage.
TEST_F (ClickFreeSwitching, TheHighShelfCrossesOverToANewCorner)
{
    const Move moves[] = {
        { "hue 0.2 -> 0.8", ParameterIds::hue, 0.2f, { { switchSeconds, ParameterIds::hue, 0.8f } }, true, false },
        { "hue swept 0.4 -> 0.6", ParameterIds::hue, 0.4f,
          sweep (ParameterIds::hue, 0.4f, 0.6f, switchSeconds - 0.055, 0.005), true, true },
    };
    for (const auto style : { Style::canyon, Style::cathedral })
        for (const auto& move : moves)
            expectACrossoverWithoutClick (style, move, true);
}

// The running style fades out, the new one starts from silence and fades in: two fades.
// The processor that switches in one sample, with its switch at the end of the fade-out, is
// what comes out before and after them.
TEST_F (ClickFreeSwitching, AStyleChangeFadesTheOldStyleOutBeforeTheSwitch)
{
    for (const auto from : { Style::canyon, Style::cathedral, Style::inferno })
        for (const auto to : { Style::canyon, Style::cathedral, Style::inferno })
        {
            if (from == to)
                continue;
            for (const auto& condition : conditions)
            {
                SCOPED_TRACE (testing::Message() << "style " << from << " -> " << to << ", " << condition.rate
                                                 << " Hz, blocks of " << condition.blockSize);
                const Render moving { condition.rate, condition.blockSize, from, {},
                                      { { switchSeconds, ParameterIds::style, (float) to } } };
                const auto switchSample = moving.blockStartAtOrAfter (switchSeconds);
                const auto fade = fadeLengthAt (condition.rate);

                // The new style held from the start, with the values the old one's preparation wrote.
                const auto& preset = styleSettingsTable[(size_t) from];
                const Render heldAfter { condition.rate, condition.blockSize, to,
                                         { { ParameterIds::depth, preset.depth }, { ParameterIds::hue, preset.hue },
                                           { ParameterIds::expanse, preset.expanse } }, {} };
                const std::vector<Held> held { { Render { condition.rate, condition.blockSize, from, {}, {} }.run() },
                                               { heldAfter.run() } };

                const auto faded = moving.run();
                const auto instant = moving.run (-1, {}, switchInstantly);
                const auto before = clickExcessDb (instant, held, condition.rate, switchSample, 2 * fade);
                const auto after = clickExcessDb (faded, held, condition.rate, switchSample, 2 * fade);
                EXPECT_LT (after, 6.0) << "at once: " << before << " dB";

                auto reference = moving;
                reference.changes.clear();
                const auto switchedLate = reference.run (switchSample + fade, [to] (REDADEROAudioProcessor& p)
                {
                    setParameter (p, ParameterIds::style, (float) to);
                }, switchInstantly);
                expectSameOutsideOneFade (faded, switchedLate, switchSample, 2 * fade);
            }
        }
}

// A second change during the fade: the old style fades on from where its gain stands, towards
// the newest style; a change back to the running style fades it in again and switches nothing.
TEST_F (ClickFreeSwitching, ASecondStyleChangeDuringTheFadeRestartsItTowardsTheNewest)
{
    // Only short blocks leave room for a second change before a fade ends.
    for (const auto& condition : conditions)
    {
        if (condition.blockSize != 32)
            continue;
        const auto fade = fadeLengthAt (condition.rate);
        const Render first { condition.rate, condition.blockSize, Style::canyon, {},
                             { { switchSeconds, ParameterIds::style, (float) Style::cathedral } } };
        const auto switchSample = first.blockStartAtOrAfter (switchSeconds);
        const auto secondSeconds = (switchSample + fade / 2) / condition.rate;

        for (const auto second : { Style::inferno, Style::canyon })
        {
            SCOPED_TRACE (testing::Message() << "second change to " << second << ", " << condition.rate
                                             << " Hz, blocks of " << condition.blockSize);
            auto moving = first;
            moving.changes.push_back ({ secondSeconds, ParameterIds::style, (float) second });
            const auto secondSample = moving.blockStartAtOrAfter (secondSeconds);
            ASSERT_GT (secondSample, switchSample);
            ASSERT_LT (secondSample, switchSample + fade);
            const auto faded = moving.run();

            auto reference = first;
            reference.changes.clear();
            Output expected;
            if (second == Style::canyon)
            {
                expected = reference.run (-1, {}, switchInstantly);
            }
            else
            {
                expected = reference.run (secondSample + fade, [second] (REDADEROAudioProcessor& p)
                {
                    setParameter (p, ParameterIds::style, (float) second);
                }, switchInstantly);
            }

            const auto window = secondSample + (second == Style::canyon ? fade : 2 * fade) - switchSample;
            expectSameOutsideOneFade (faded, expected, switchSample, window);

            const std::vector<Held> held { { Render { condition.rate, condition.blockSize, Style::canyon, {}, {} }.run() } };
            EXPECT_LT (clickExcessDb (faded, held, condition.rate, switchSample, window), 6.0);
        }
    }
}
} // namespace
