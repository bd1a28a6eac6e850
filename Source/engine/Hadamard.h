#pragma once

#include <juce_core/juce_core.h>

namespace hadamard_detail
{
// Sums and differences of two 4-float blocks: one butterfly stage on the two high index bits.
inline void addSubtract4 (float* a, float* b) noexcept
{
    float sum[4], difference[4];
    for (int i = 0; i < 4; ++i)
    {
        sum[i] = a[i] + b[i];
        difference[i] = a[i] - b[i];
    }
    for (int i = 0; i < 4; ++i)
    {
        a[i] = sum[i];
        b[i] = difference[i];
    }
}

// The two stages on the low index bits, inside one 4-float block, as the product with the
// symmetric 4-point Hadamard matrix: sign rows scaled by the block's entries, which become
// vector multiplies where the butterflies would need lane shuffles. The signs carry the
// transform's scale of 0.25, a power of two, so the result is the same as scaling afterwards.
constexpr float p = 0.25f, n = -0.25f;
constexpr float signs[4][4] = { { p, p, p, p }, { p, n, p, n }, { p, p, n, n }, { p, n, n, p } };

inline void hadamard4 (float* r) noexcept
{
    float out[4];
    for (int d = 0; d < 4; ++d)
        out[d] = r[0] * signs[0][d] + r[1] * signs[1][d] + r[2] * signs[2][d] + r[3] * signs[3][d];
    for (int d = 0; d < 4; ++d)
        r[d] = out[d];
}

// The same transform on four 16-vectors at once, one per lane: rows are the vector index, so
// every step is a 4-lane vector operation with the arithmetic of the single transform above.
// Forced inline: called out of line, the sixteen rows pass through memory.
forcedinline void hadamard16Lanes (float (&r)[16][4]) noexcept
{
    const auto addSubtractRows = [&r] (int a, int b)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto sum = r[a][lane] + r[b][lane];
            const auto difference = r[a][lane] - r[b][lane];
            r[a][lane] = sum;
            r[b][lane] = difference;
        }
    };
    for (int j = 0; j < 8; ++j)
        addSubtractRows (j, j + 8);
    for (int j : { 0, 1, 2, 3, 8, 9, 10, 11 })
        addSubtractRows (j, j + 4);

    for (int group = 0; group < 16; group += 4)
    {
        float out[4][4];
        const auto mix = [&] (int d)
        {
            for (int lane = 0; lane < 4; ++lane)
                out[d][lane] = r[group][lane] * signs[0][d] + r[group + 1][lane] * signs[1][d]
                               + r[group + 2][lane] * signs[2][d] + r[group + 3][lane] * signs[3][d];
        };
        // Four calls rather than a loop: at -O2 GCC would keep the loop and broadcast its signs
        // from memory on every pass instead of folding them into constant vectors.
        mix (0);
        mix (1);
        mix (2);
        mix (3);
        for (int d = 0; d < 4; ++d)
            for (int lane = 0; lane < 4; ++lane)
                r[group + d][lane] = out[d][lane];
    }
}
} // namespace hadamard_detail

// The natural-order Walsh-Hadamard transform of 16 values, scaled by 0.25 so that it is
// orthonormal and its own inverse. Written as stages over 4-float blocks, which the compiler
// turns into vector adds.
inline void hadamard16 (float (&x)[16]) noexcept
{
    using namespace hadamard_detail;
    addSubtract4 (x + 0, x + 8);
    addSubtract4 (x + 4, x + 12);
    addSubtract4 (x + 0, x + 4);
    addSubtract4 (x + 8, x + 12);
    // Four calls rather than a loop: at -O3 GCC would vectorise such a loop across the blocks.
    hadamard4 (x + 0);
    hadamard4 (x + 4);
    hadamard4 (x + 8);
    hadamard4 (x + 12);
}

// hadamard16 of every column below `count` of the 16 rows `rows`, into `out`: out[j][i] is entry j
// of the transform of column i, (rows[0][i], ..., rows[15][i]). Columns go four at a time;
// those up to the next multiple of four are read and transformed too, so the caller keeps
// them readable.
template <int M>
void hadamard16Columns (const float* const (&rows)[16], float (&out)[16][M], int count) noexcept
{
    static_assert (M % 4 == 0);
    for (int column = 0; column < count; column += 4)
    {
        float r[16][4];
        for (int j = 0; j < 16; ++j)
            for (int lane = 0; lane < 4; ++lane)
                r[j][lane] = rows[j][column + lane];
        hadamard_detail::hadamard16Lanes (r);
        for (int j = 0; j < 16; ++j)
            for (int lane = 0; lane < 4; ++lane)
                out[j][column + lane] = r[j][lane];
    }
}
