#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// The storage of N delay lines that advance together: one power-of-two ring per line in one
// buffer, under one write count, so that the slots of all N lines are found by one vector loop
// and no read or write needs a division. Every line follows the engine's convention: it is read
// before the current value is written, so `writesAgo` = D finds the value written D writes
// earlier.
template <int N>
struct DelayRings
{
    std::vector<float> storage;
    std::uint32_t offsets[N] = {};
    std::uint32_t masks[N] = {};
    std::uint32_t writeIndex = 0;

    // Allocates and clears. Each ring keeps `spare` values beyond its line's capacity (a linear
    // read at the full capacity also touches the value one write older). Rings start a cache
    // line apart in turn so that lines written in step spread over the cache sets.
    void allocate (const int (&capacities)[N], int spare)
    {
        std::uint32_t offset = 0;
        for (int k = 0; k < N; ++k)
        {
            const auto needed = static_cast<std::uint32_t> (std::max (capacities[k], 0) + spare);
            std::uint32_t size = 2;
            while (size < needed)
                size <<= 1;
            offsets[k] = offset;
            masks[k] = size - 1u;
            offset += size + cacheLineFloats;
        }
        storage.assign (offset, 0.0f);
        writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        writeIndex = 0;
    }

    std::uint32_t slot (int line, std::uint32_t writesAgo) const noexcept
    {
        return offsets[line] + ((writeIndex - writesAgo) & masks[line]);
    }

    std::uint32_t writeSlot (int line) const noexcept { return offsets[line] + (writeIndex & masks[line]); }

    // `count` consecutive values of one line, the first `writesAgo` writes ago, oldest first.
    void readSpan (int line, std::uint32_t writesAgo, int count, float* out) const noexcept
    {
        const auto* ring = storage.data() + offsets[line];
        const auto start = (writeIndex - writesAgo) & masks[line];
        const auto beforeWrap = std::min (static_cast<std::uint32_t> (count), masks[line] + 1u - start);
        std::copy (ring + start, ring + start + beforeWrap, out);
        std::copy (ring, ring + (static_cast<std::uint32_t> (count) - beforeWrap), out + beforeWrap);
    }

    // The same values as readSpan, in place where they do not wrap around the ring (saving the
    // copy), else copied into `scratch`.
    const float* viewSpan (int line, std::uint32_t writesAgo, int count, float* scratch) const noexcept
    {
        const auto start = (writeIndex - writesAgo) & masks[line];
        if (start + static_cast<std::uint32_t> (count) <= masks[line] + 1u)
            return storage.data() + offsets[line] + start;
        readSpan (line, writesAgo, count, scratch);
        return scratch;
    }

    // Writes `count` values into one line from the write count on; the caller advances the
    // count once for all lines.
    void writeSpan (int line, const float* in, int count) noexcept
    {
        auto* ring = storage.data() + offsets[line];
        const auto start = writeIndex & masks[line];
        const auto beforeWrap = std::min (static_cast<std::uint32_t> (count), masks[line] + 1u - start);
        std::copy (in, in + beforeWrap, ring + start);
        std::copy (in + beforeWrap, in + count, ring);
    }

    // M linear reads: read i is on line `lineOf (i)`, `wholes[i]` writes ago, leaning toward
    // the value one write older by `fractions[i]`. Slots, loads and interpolation each run as a
    // loop of their own, so that the first and the last vectorise.
    template <int M, typename LineOf>
    void readLinear (const std::uint32_t (&wholes)[M], const float (&fractions)[M], LineOf&& lineOf,
                     float (&out)[M]) const noexcept
    {
        std::uint32_t newerSlots[M], olderSlots[M];
        for (int i = 0; i < M; ++i)
        {
            newerSlots[i] = slot (lineOf (i), wholes[i]);
            olderSlots[i] = slot (lineOf (i), wholes[i] + 1u);
        }

        const auto* data = storage.data();
        float newer[M], older[M];
        for (int i = 0; i < M; ++i)
        {
            newer[i] = data[newerSlots[i]];
            older[i] = data[olderSlots[i]];
        }

        for (int i = 0; i < M; ++i)
            out[i] = newer[i] + fractions[i] * (older[i] - newer[i]);
    }

private:
    static constexpr std::uint32_t cacheLineFloats = 16;
};
