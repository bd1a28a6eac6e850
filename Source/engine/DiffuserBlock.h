#pragma once

#include "engine/DelayRings.h"
#include "engine/Hadamard.h"

#include <algorithm>
#include <cstdint>

// Sixteen fixed delays followed by a Hadamard mix: one step of diffusion on a 16-vector. Each
// line's capacity and delay are its length, a whole number of samples, so a read is the value
// itself with no interpolation.
//
// A block may serve more than one signal, each making one pass per sample in turn. With two
// passes and even lengths of at least 2, every pass only ever reads its own writes, so each pass
// keeps its values in rings of its own, of half the length: the same values, but consecutive,
// so that a pass can run over a span of samples too.
class DiffuserBlock
{
public:
    static constexpr int numLines = 16;
    // The longest run of samples that diffuseSpan and diffusePassSpan take at once.
    static constexpr int maxSpan = 64;
    using Span = float[numLines][maxSpan];

private:
    // One ring set per pass where the passes are kept apart, else all in the first.
    DelayRings<numLines> rings[2];
    std::uint32_t lengths[numLines] = {};
    // Each line's length in its pass's own rings: half the length where the passes are apart.
    std::uint32_t passLengths[numLines] = {};
    int shortestLength = 0;
    int passesPerSample = 1;
    bool passesApart = false;
    int nextPass = 0;

public:
    float outputs[numLines] = {};

    DiffuserBlock()
    {
        const int noLengths[numLines] = {};
        setLengths (noLengths);
    }

    // One or two; takes effect at the next setLengths.
    void setPassesPerSample (int passes) noexcept { passesPerSample = std::clamp (passes, 1, 2); }

    // Allocates and clears.
    void setLengths (const int (&newLengths)[numLines])
    {
        for (int j = 0; j < numLines; ++j)
            lengths[j] = static_cast<std::uint32_t> (std::max (newLengths[j], 0));
        shortestLength = static_cast<int> (*std::min_element (std::begin (lengths), std::end (lengths)));

        passesApart = passesPerSample == 2 && shortestLength >= 2
                      && std::all_of (std::begin (lengths), std::end (lengths), [] (auto length) { return length % 2 == 0; });

        int capacities[numLines];
        for (int j = 0; j < numLines; ++j)
        {
            passLengths[j] = passesApart ? lengths[j] / 2 : lengths[j];
            capacities[j] = static_cast<int> (passLengths[j]);
        }
        rings[0].allocate (capacities, 1);
        const int unused[numLines] = {};
        if (passesApart)
            rings[1].allocate (capacities, 1);
        else
            rings[1].allocate (unused, 1);
        nextPass = 0;
        std::fill (std::begin (outputs), std::end (outputs), 0.0f);
    }

    int getLength (int line) const noexcept { return static_cast<int> (lengths[line]); }

    // How many passes diffuseSpan may make at once: no more than the shortest line holds, so
    // that each pass reads only values written before the first.
    int getSpanLimit() const noexcept { return std::clamp (shortestLength, 1, maxSpan); }

    // The same for each pass's diffusePassSpan, 0 where the passes share their rings.
    int getPassSpanLimit() const noexcept { return passesApart ? std::min (shortestLength / 2, maxSpan) : 0; }

    void reset() noexcept
    {
        for (auto& set : rings)
            set.clear();
        nextPass = 0;
        std::fill (std::begin (outputs), std::end (outputs), 0.0f);
    }

    // Each line is read before its input is written; the result stays in `outputs`. The lines
    // do not overlap, so reading all sixteen before writing any is each line's read-then-write.
    const float (&diffuse (const float (&input)[numLines]) noexcept)[numLines]
    {
        auto& lines = rings[passesApart ? nextPass : 0];
        nextPass = passesApart ? nextPass ^ 1 : 0;

        std::uint32_t readSlots[numLines], writeSlots[numLines];
        for (int j = 0; j < numLines; ++j)
        {
            readSlots[j] = lines.slot (j, passLengths[j]);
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
        diffuseSpanIn (rings[0], inputs, count, out);
    }

    // The same for one of two passes kept apart (at most getPassSpanLimit() samples): `count`
    // samples of that pass alone, as `count` calls of diffuse would make them between the other
    // pass's, which does not see them.
    void diffusePassSpan (int pass, const float* const (&inputs)[numLines], int count, Span& out) noexcept
    {
        diffuseSpanIn (rings[pass], inputs, count, out);
    }

private:
    void diffuseSpanIn (DelayRings<numLines>& lines, const float* const (&inputs)[numLines], int count, Span& out) noexcept
    {
        // The Hadamard reads the lines in place where they do not wrap, and before the writes,
        // which may reuse their slots. The columns it rounds up to are read from the values
        // beside (the rings keep spare values after their ends) or from zeros in the copies,
        // and give columns of `out` that nobody reads.
        const float* rows[numLines];
        float scratch[numLines][maxSpan + 3];
        for (int j = 0; j < numLines; ++j)
        {
            rows[j] = lines.viewSpan (j, passLengths[j], count, scratch[j]);
            if (rows[j] == scratch[j])
                std::fill (scratch[j] + count, scratch[j] + count + 3, 0.0f);
        }
        hadamard16Columns (rows, out, count);

        for (int j = 0; j < numLines; ++j)
            lines.writeSpan (j, inputs[j], count);
        lines.writeIndex += static_cast<std::uint32_t> (count);

        for (int j = 0; j < numLines; ++j)
            outputs[j] = out[j][count - 1];
    }
};
