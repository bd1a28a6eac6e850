#pragma once

#include "engine/DelayRings.h"
#include "engine/Hadamard.h"

#include <algorithm>
#include <cstdint>

// Sixteen fixed delays followed by a Hadamard mix: one step of diffusion on a 16-vector. Each
// line's capacity and delay are its length, a whole number of samples, so a read is the value
// itself with no interpolation.
class DiffuserBlock
{
public:
    static constexpr int numLines = 16;
    // The longest run of samples that diffuseSpan takes at once.
    static constexpr int maxSpan = 64;
    using Span = float[numLines][maxSpan];

private:
    DelayRings<numLines> lines;
    std::uint32_t lengths[numLines] = {};
    int shortestLength = 0;

public:
    float outputs[numLines] = {};

    DiffuserBlock()
    {
        const int noLengths[numLines] = {};
        setLengths (noLengths);
    }

    // Allocates and clears.
    void setLengths (const int (&newLengths)[numLines])
    {
        for (int j = 0; j < numLines; ++j)
            lengths[j] = static_cast<std::uint32_t> (std::max (newLengths[j], 0));
        shortestLength = static_cast<int> (*std::min_element (std::begin (lengths), std::end (lengths)));
        lines.allocate (newLengths, 1);
        std::fill (std::begin (outputs), std::end (outputs), 0.0f);
    }

    int getLength (int line) const noexcept { return static_cast<int> (lengths[line]); }

    // How many passes diffuseSpan may make at once: no more than the shortest line holds, so
    // that each pass reads only values written before the first.
    int getSpanLimit() const noexcept { return std::clamp (shortestLength, 1, maxSpan); }

    void reset() noexcept
    {
        lines.clear();
        std::fill (std::begin (outputs), std::end (outputs), 0.0f);
    }

    // Each line is read before its input is written; the result stays in `outputs`. The lines
    // do not overlap, so reading all sixteen before writing any is each line's read-then-write.
    const float (&diffuse (const float (&input)[numLines]) noexcept)[numLines]
    {
        std::uint32_t readSlots[numLines], writeSlots[numLines];
        for (int j = 0; j < numLines; ++j)
        {
            readSlots[j] = lines.slot (j, lengths[j]);
            writeSlots[j] = lines.writeSlot (j);
        }
        ++lines.writeIndex;

        auto* data = lines.storage.data();
        float read[numLines];
        for (int j = 0; j < numLines; ++j)
            read[j] = data[readSlots[j]];
        for (int j = 0; j < numLines; ++j)
            data[writeSlots[j]] = input[j];

        hadamard16 (read);
        std::copy (std::begin (read), std::end (read), outputs);
        return outputs;
    }

    // `count` passes (at most getSpanLimit()) for a block whose input does not depend on its
    // output: pass i diffuses (inputs[0][i], ..., inputs[15][i]) into column i of `out`. Each
    // line is read and written as a run of consecutive values, and the Hadamard mixes whole
    // columns, with the arithmetic of `count` calls of diffuse.
    void diffuseSpan (const float* const (&inputs)[numLines], int count, Span& out) noexcept
    {
        for (int j = 0; j < numLines; ++j)
            lines.readSpan (j, lengths[j], count, out[j]);
        for (int j = 0; j < numLines; ++j)
            lines.writeSpan (j, inputs[j], count);
        lines.writeIndex += static_cast<std::uint32_t> (count);

        // The columns the Hadamard rounds up to hold zeros rather than stale values.
        const auto padded = std::min ((count + 3) & ~3, maxSpan);
        for (auto& row : out)
            std::fill (row + count, row + padded, 0.0f);
        hadamard16Columns (out, count);

        for (int j = 0; j < numLines; ++j)
            outputs[j] = out[j][count - 1];
    }
};
