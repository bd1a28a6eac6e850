#pragma once

#include "engine/Biquad.h"
#include "engine/DelayRings.h"
#include "engine/SampleGuards.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// The sixteen lines of the feedback network, each a delay whose length wanders below its base
// length and a high shelf that damps every pass through it. The lines are stored field by
// field, so that each step runs over all sixteen as one vector loop; they advance together and
// share one write count.
//
// Every line keeps the engine's delay-line convention: delays from 0 to the capacity, read
// before the write, a fractional delay leaning toward the older value by its fraction.
struct FilteredDelayLines
{
    static constexpr int numLines = 16;
    static constexpr float shelfFrequency = 3500.0f;
    static constexpr float shelfQ = 0.707f;

    DelayRings<numLines> lines;
    float capacities[numLines] = {};

    // The damping shelves, in doza::Biquad's arithmetic.
    float b0[numLines], b1[numLines], b2[numLines], a1[numLines], a2[numLines];
    float s1[numLines] = {}, s2[numLines] = {};

    // Lengths in whole samples, which are also the capacities, and the walk positions in [-1, 1].
    float baseDelay[numLines] = {};
    float wander[numLines] = {};

    FilteredDelayLines()
    {
        const int noLengths[numLines] = {};
        setLengths (noLengths);
        std::fill (std::begin (b0), std::end (b0), 1.0f);
        for (auto* c : { b1, b2, a1, a2 })
            std::fill (c, c + numLines, 0.0f);
    }

    // Allocates and clears; the capacity is exactly the length, since the walk only ever
    // shortens a line. The shelves turn flat; `wander` carries over, so the walk
    // continues through preparation.
    void prepare (const juce::dsp::ProcessSpec& spec, const int (&lengths)[numLines])
    {
        setLengths (lengths);
        setShelves (doza::makeHighShelf (spec.sampleRate, shelfFrequency, shelfQ, 1.0f));
        reset();
    }

    void reset() noexcept
    {
        lines.clear();
        std::fill (std::begin (s1), std::end (s1), 0.0f);
        std::fill (std::begin (s2), std::end (s2), 0.0f);
    }

    // New coefficients for every shelf; their states run on.
    void setShelves (const std::array<float, 6>& coefficients) noexcept
    {
        doza::Biquad shelf;
        shelf.setCoefficients (coefficients);
        for (int k = 0; k < numLines; ++k)
        {
            b0[k] = shelf.b0;
            b1[k] = shelf.b1;
            b2[k] = shelf.b2;
            a1[k] = shelf.a1;
            a2[k] = shelf.a2;
        }
    }

    // The longest run of samples that readRun and writeRun take at once.
    static constexpr int maxRun = 64;
    using Run = float[numLines][maxRun];

    // Where every line is read: whole samples ago, leaning toward the older value by the fraction.
    struct Reads
    {
        std::uint32_t wholes[numLines];
        float fractions[numLines];
        int shortestWhole;
    };

    // Every line's base length moved by `depth` times its walk position, limited to the line.
    Reads readsAt (float depth) const noexcept
    {
        Reads reads;
        for (int k = 0; k < numLines; ++k)
        {
            const auto target = baseDelay[k] + depth * wander[k];
            const auto walked = limit (target, baseDelay[k] - depth, baseDelay[k] + depth);
            const auto delay = limit (walked, 0.0f, capacities[k]);
            // Truncation is the floor here: the delay is never negative.
            const auto whole = static_cast<std::int32_t> (delay);
            reads.wholes[k] = static_cast<std::uint32_t> (whole);
            reads.fractions[k] = delay - static_cast<float> (whole);
        }
        reads.shortestWhole = static_cast<int> (*std::min_element (std::begin (reads.wholes), std::end (reads.wholes)));
        return reads;
    }

    // Reads every line at readsAt (depth), then damps it. A value that is not finite becomes 0
    // before and after the shelf.
    void read (float depth, float (&y)[numLines]) noexcept
    {
        const auto reads = readsAt (depth);
        float values[numLines];
        lines.readLinear (reads.wholes, reads.fractions, [] (int k) { return k; }, values);

        // Filtered into a local first: the compiler would not vectorise a loop whose output
        // might alias the shelves' states.
        float filtered[numLines];
        for (int k = 0; k < numLines; ++k)
            filtered[k] = damp (k, values[k]);
        std::copy (std::begin (filtered), std::end (filtered), y);
    }

    // `count` reads in a row at the same delays, each followed by its write (at most
    // reads.shortestWhole of them, so that every read finds values written before the first):
    // read i of line k goes to y[k][i], with the arithmetic of `count` calls of read. The reads
    // of a line run over consecutive values, so they interpolate as one vector loop.
    void readRun (const Reads& reads, int count, Run& y) noexcept
    {
        // Each line from the older value of the first read to the newer value of the last.
        const float* views[numLines];
        float scratch[numLines][maxRun + 1];
        for (int k = 0; k < numLines; ++k)
            views[k] = lines.viewSpan (k, reads.wholes[k] + 1u, count + 1, scratch[k]);

        const auto transposed = dampTransposed (views, reads.fractions, count, y);

        // The rest sample by sample, all sixteen lines at once, from local states.
        float state1[numLines], state2[numLines];
        std::copy (std::begin (s1), std::end (s1), state1);
        std::copy (std::begin (s2), std::end (s2), state2);
        for (int i = transposed; i < count; ++i)
            for (int k = 0; k < numLines; ++k)
                y[k][i] = damp (k, interpolate (views[k], reads.fractions[k], i), state1[k], state2[k]);
        std::copy (std::begin (state1), std::end (state1), s1);
        std::copy (std::begin (state2), std::end (state2), s2);
    }

    // A value that is not finite is written as 0, so none ever enters the network.
    void write (const float (&g)[numLines]) noexcept
    {
        std::uint32_t slots[numLines];
        float values[numLines];
        for (int k = 0; k < numLines; ++k)
        {
            slots[k] = lines.writeSlot (k);
            values[k] = finiteOrZero (g[k]);
        }
        ++lines.writeIndex;

        auto* data = lines.storage.data();
        for (int k = 0; k < numLines; ++k)
            data[slots[k]] = values[k];
    }

    // `count` writes in a row, value i of line k being g[k][i]: the arithmetic of `count` calls
    // of write, each line's values stored as one run.
    void writeRun (const Run& g, int count) noexcept
    {
        for (int k = 0; k < numLines; ++k)
        {
            float values[maxRun];
            for (int i = 0; i < count; ++i)
                values[i] = finiteOrZero (g[k][i]);
            lines.writeSpan (k, values, count);
        }
        lines.writeIndex += static_cast<std::uint32_t> (count);
    }

private:
    // One step of line k's shelf, in doza::Biquad's arithmetic, with its states passed in.
    float damp (int k, float value, float& state1, float& state2) const noexcept
    {
        const auto x = finiteOrZero (value);
        const auto out = b0[k] * x + state1;
        state1 = b1[k] * x - a1[k] * out + state2;
        state2 = b2[k] * x - a2[k] * out;
        return finiteOrZero (out);
    }

    float damp (int k, float value) noexcept { return damp (k, value, s1[k], s2[k]); }

    // Read i of a run from the line's values, oldest first: readLinear's interpolation.
    static float interpolate (const float* values, float fraction, int i) noexcept
    {
        return values[i + 1] + fraction * (values[i] - values[i + 1]);
    }

    // The reads and shelves over the first samples of a run, four at a time: each line's reads
    // interpolated four in a register as interpolate does them, then damp's steps on four lines
    // in the lanes of a register, each 4 x 4 tile of lines and samples transposed in registers
    // to run and back to be stored. Returns how many samples it took.
    int dampTransposed (const float* const (&views)[numLines], const float (&fractions)[numLines], int count,
                        Run& y) noexcept
    {
       #if JUCE_USE_SSE_INTRINSICS
        const auto magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto largest = _mm_set1_ps (std::numeric_limits<float>::max());
        const auto finiteOrZero4 = [&] (__m128 x)
        {
            return _mm_and_ps (x, _mm_cmple_ps (_mm_and_ps (x, magnitudeMask), largest));
        };

        __m128 state1[4], state2[4];
        for (int g = 0; g < 4; ++g)
        {
            state1[g] = _mm_loadu_ps (s1 + 4 * g);
            state2[g] = _mm_loadu_ps (s2 + 4 * g);
        }

        int i = 0;
        for (; i + 4 <= count; i += 4)
            for (int g = 0; g < 4; ++g)
            {
                const auto line = 4 * g;
                __m128 t[4];
                for (int r = 0; r < 4; ++r)
                {
                    const auto older = _mm_loadu_ps (views[line + r] + i);
                    const auto newer = _mm_loadu_ps (views[line + r] + i + 1);
                    t[r] = _mm_add_ps (newer, _mm_mul_ps (_mm_set1_ps (fractions[line + r]), _mm_sub_ps (older, newer)));
                }
                _MM_TRANSPOSE4_PS (t[0], t[1], t[2], t[3]);

                const auto coefficient0 = _mm_loadu_ps (b0 + line), coefficient1 = _mm_loadu_ps (b1 + line);
                const auto coefficient2 = _mm_loadu_ps (b2 + line), feedback1 = _mm_loadu_ps (a1 + line);
                const auto feedback2 = _mm_loadu_ps (a2 + line);
                for (auto& sample : t)
                {
                    const auto x = finiteOrZero4 (sample);
                    const auto out = _mm_add_ps (_mm_mul_ps (coefficient0, x), state1[g]);
                    state1[g] = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (coefficient1, x), _mm_mul_ps (feedback1, out)), state2[g]);
                    state2[g] = _mm_sub_ps (_mm_mul_ps (coefficient2, x), _mm_mul_ps (feedback2, out));
                    sample = finiteOrZero4 (out);
                }

                _MM_TRANSPOSE4_PS (t[0], t[1], t[2], t[3]);
                for (int r = 0; r < 4; ++r)
                    _mm_storeu_ps (y[line + r] + i, t[r]);
            }

        for (int g = 0; g < 4; ++g)
        {
            _mm_storeu_ps (s1 + 4 * g, state1[g]);
            _mm_storeu_ps (s2 + 4 * g, state2[g]);
        }
        return i;
       #else
        juce::ignoreUnused (views, fractions, count, y);
        return 0;
       #endif
    }

    void setLengths (const int (&lengths)[numLines])
    {
        for (int k = 0; k < numLines; ++k)
            baseDelay[k] = capacities[k] = static_cast<float> (std::max (lengths[k], 0));
        lines.allocate (lengths, 2);
    }
};
