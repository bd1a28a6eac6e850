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

private:
    DelayRings<numLines> lines;
    std::uint32_t lengths[numLines] = {};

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
        lines.allocate (newLengths, 1);
        std::fill (std::begin (outputs), std::end (outputs), 0.0f);
    }

    int getLength (int line) const noexcept { return static_cast<int> (lengths[line]); }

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
};
