#pragma once

#include "engine/Biquad.h"
#include "engine/DelayRings.h"
#include "engine/SampleGuards.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>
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

    // Reads every line at its base length moved by `depth` times its walk position, limited to
    // the line, then damps it. A value that is not finite becomes 0 before and after the shelf.
    void read (float depth, float (&y)[numLines]) noexcept
    {
        std::uint32_t wholes[numLines];
        float fractions[numLines];
        for (int k = 0; k < numLines; ++k)
        {
            const auto target = baseDelay[k] + depth * wander[k];
            const auto walked = limit (target, baseDelay[k] - depth, baseDelay[k] + depth);
            const auto delay = limit (walked, 0.0f, capacities[k]);
            // Truncation is the floor here: the delay is never negative.
            const auto whole = static_cast<std::int32_t> (delay);
            wholes[k] = static_cast<std::uint32_t> (whole);
            fractions[k] = delay - static_cast<float> (whole);
        }

        float reads[numLines];
        lines.readLinear (wholes, fractions, [] (int k) { return k; }, reads);

        // Filtered into a local first: the compiler would not vectorise a loop whose output
        // might alias the shelves' states.
        float filtered[numLines];
        for (int k = 0; k < numLines; ++k)
        {
            const auto x = finiteOrZero (reads[k]);
            const auto out = b0[k] * x + s1[k];
            s1[k] = b1[k] * x - a1[k] * out + s2[k];
            s2[k] = b2[k] * x - a2[k] * out;
            filtered[k] = finiteOrZero (out);
        }
        std::copy (std::begin (filtered), std::end (filtered), y);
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

private:
    void setLengths (const int (&lengths)[numLines])
    {
        for (int k = 0; k < numLines; ++k)
            baseDelay[k] = capacities[k] = static_cast<float> (std::max (lengths[k], 0));
        lines.allocate (lengths, 2);
    }
};
