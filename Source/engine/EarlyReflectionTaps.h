#pragma once

#include "engine/DelayRings.h"
#include "engine/SampleGuards.h"

#include <cstdint>

// The twelve stereo early-reflection taps. Every tap reads the same signal, so one line holds
// it for all of them; each of the 24 reads interpolates linearly toward the older value by its
// delay's fraction.
struct EarlyReflectionTaps
{
    static constexpr int numTaps = 12;
    static constexpr int numReads = 2 * numTaps;

    DelayRings<1> line;
    int capacity = 0;

    float gainLeft[numTaps] = {}, gainRight[numTaps] = {};
    float delayLeft[numTaps] = {}, delayRight[numTaps] = {};

    // The reads, left taps then right taps, at the delays as the line limits them.
    std::uint32_t wholes[numReads] = {};
    float fractions[numReads] = {};
    float gains[numReads] = {};

    struct Sums
    {
        float left, right;
    };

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

    // Reads every tap, then writes the input; the sums run over the taps in order.
    Sums process (float input) noexcept
    {
        float reads[numReads];
        line.readLinear (wholes, fractions, [] (int) { return 0; }, reads);
        float weighted[numReads];
        for (int i = 0; i < numReads; ++i)
            weighted[i] = reads[i] * gains[i];

        line.storage[line.writeSlot (0)] = input;
        ++line.writeIndex;

        Sums sums { 0.0f, 0.0f };
        for (int t = 0; t < numTaps; ++t)
        {
            sums.left += weighted[t];
            sums.right += weighted[numTaps + t];
        }
        return sums;
    }

private:
    void setRead (int read, float delay, float gain) noexcept
    {
        const auto limited = limit (delay, 0.0f, static_cast<float> (capacity));
        // Truncation is the floor here: the delay is never negative.
        wholes[read] = static_cast<std::uint32_t> (static_cast<std::int32_t> (limited));
        fractions[read] = limited - static_cast<float> (static_cast<std::int32_t> (limited));
        gains[read] = gain;
    }
};
