#pragma once

#include "engine/DelayRings.h"
#include "engine/SampleGuards.h"

#include <algorithm>
#include <cstdint>

// The twelve stereo early-reflection taps. Every tap reads the same signal, so one line holds
// it for all of them; each of the 24 reads interpolates linearly toward the older value by its
// delay's fraction.
struct EarlyReflectionTaps
{
    static constexpr int numTaps = 12;
    static constexpr int numReads = 2 * numTaps;
    // The longest run of samples that processSpan reads at once.
    static constexpr int maxSpan = 64;

    DelayRings<1> line;
    int capacity = 0;

    float gainLeft[numTaps] = {}, gainRight[numTaps] = {};
    float delayLeft[numTaps] = {}, delayRight[numTaps] = {};

    // The reads, left taps then right taps, at the delays as the line limits them.
    std::uint32_t wholes[numReads] = {};
    float fractions[numReads] = {};
    float gains[numReads] = {};

    EarlyReflectionTaps() { setCapacity (0); }

    // Allocates and clears.
    void setCapacity (int samples)
    {
        capacity = samples > 0 ? samples : 0;
        const int capacities[1] = { capacity };
        line.allocate (capacities, 2);
    }

    void reset() noexcept { line.clear(); }

    // Delays in samples, limited to [0, capacity].
    void setTap (int tap, float leftDelay, float rightDelay, float leftGain, float rightGain) noexcept
    {
        delayLeft[tap] = leftDelay;
        delayRight[tap] = rightDelay;
        gainLeft[tap] = leftGain;
        gainRight[tap] = rightGain;
        setRead (tap, leftDelay, leftGain);
        setRead (numTaps + tap, rightDelay, rightGain);
    }

    float limitedDelay (int read) const noexcept { return static_cast<float> (wholes[read]) + fractions[read]; }

    // Reads every tap and then writes the input, for `count` inputs (at most maxSpan), summing
    // the taps in order into `left` and `right`.
    void processSpan (const float* input, int count, float* left, float* right) noexcept
    {
       #if JUCE_USE_SSE_INTRINSICS
        // Written first, the span's inputs leave every value a read needs in the ring while it
        // holds the capacity and the span, and no tap reads the value its own sample writes.
        const auto shortest = *std::min_element (std::begin (wholes), std::end (wholes));
        if (shortest >= 1 && count <= maxSpan && static_cast<std::uint32_t> (capacity + 1 + count) <= line.masks[0] + 1u)
        {
            line.writeSpan (0, input, count);
            line.writeIndex += static_cast<std::uint32_t> (count);
            sumReadsInTiles (count, left, right);
            return;
        }
       #endif
        processSpanInPieces (input, count, left, right);
    }

    // processSpan's plain form: each read runs over consecutive values, in pieces no longer than
    // the shortest delay, so that every piece reads only values written before it.
    void processSpanInPieces (const float* input, int count, float* left, float* right) noexcept
    {
        const auto shortest = static_cast<int> (*std::min_element (std::begin (wholes), std::end (wholes)));
        const auto piece = std::clamp (shortest, 1, maxSpan);
        for (int start = 0; start < count; start += piece)
        {
            const auto length = std::min (piece, count - start);
            sumReads (length, left + start, right + start);
            line.writeSpan (0, input + start, length);
            line.writeIndex += static_cast<std::uint32_t> (length);
        }
    }

private:
   #if JUCE_USE_SSE_INTRINSICS
    // sumReads for a span whose `count` inputs are already written: each tile of four samples
    // keeps its two sums in registers across all the taps, added in the taps' order.
    void sumReadsInTiles (int count, float* left, float* right) const noexcept
    {
        const float* views[numReads];
        float scratch[numReads][maxSpan + 1];
        __m128 tileFractions[numReads], tileGains[numReads];
        for (int read = 0; read < numReads; ++read)
        {
            // From the older value of the span's first sample to the newer value of its last.
            views[read] = line.viewSpan (0, wholes[read] + 1u + static_cast<std::uint32_t> (count), count + 1, scratch[read]);
            tileFractions[read] = _mm_set1_ps (fractions[read]);
            tileGains[read] = _mm_set1_ps (gains[read]);
        }

        const auto sumTaps = [&] (int firstRead, int i)
        {
            auto sum = _mm_setzero_ps();
            for (int read = firstRead; read < firstRead + numTaps; ++read)
            {
                const auto older = _mm_loadu_ps (views[read] + i);
                const auto newer = _mm_loadu_ps (views[read] + i + 1);
                const auto value = _mm_add_ps (newer, _mm_mul_ps (tileFractions[read], _mm_sub_ps (older, newer)));
                sum = _mm_add_ps (sum, _mm_mul_ps (value, tileGains[read]));
            }
            return sum;
        };

        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            _mm_storeu_ps (left + i, sumTaps (0, i));
            _mm_storeu_ps (right + i, sumTaps (numTaps, i));
        }
        for (; i < count; ++i)
        {
            float sums[2] = {};
            for (int read = 0; read < numReads; ++read)
            {
                const auto* values = views[read];
                sums[read < numTaps ? 0 : 1] += (values[i + 1] + fractions[read] * (values[i] - values[i + 1])) * gains[read];
            }
            left[i] = sums[0];
            right[i] = sums[1];
        }
    }
   #endif

    void sumReads (int length, float* left, float* right) const noexcept
    {
        // Summed in locals, which the compiler knows the ring cannot alias.
        float sums[2][maxSpan] = {};
        for (int read = 0; read < numReads; ++read)
        {
            // From the older value of the first sample to the newer value of the last.
            float scratch[maxSpan + 1];
            const auto* values = line.viewSpan (0, wholes[read] + 1u, length + 1, scratch);
            const auto fraction = fractions[read];
            const auto gain = gains[read];
            auto* tapSums = sums[read < numTaps ? 0 : 1];
            const auto addTap = [&] (int i)
            {
                tapSums[i] += (values[i + 1] + fraction * (values[i] - values[i + 1])) * gain;
            };
            // Groups of a fixed four, which GCC vectorises at -O2 too, then the rest one by one.
            int i = 0;
            for (; i + 4 <= length; i += 4)
                for (int lane = 0; lane < 4; ++lane)
                    addTap (i + lane);
            for (; i < length; ++i)
                addTap (i);
        }
        std::copy (sums[0], sums[0] + length, left);
        std::copy (sums[1], sums[1] + length, right);
    }

    void setRead (int read, float delay, float gain) noexcept
    {
        const auto limited = limit (delay, 0.0f, static_cast<float> (capacity));
        // Truncation is the floor here: the delay is never negative.
        wholes[read] = static_cast<std::uint32_t> (static_cast<std::int32_t> (limited));
        fractions[read] = limited - static_cast<float> (static_cast<std::int32_t> (limited));
        gains[read] = gain;
    }
};
