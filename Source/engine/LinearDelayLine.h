#pragma once

#include "engine/SampleGuards.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A mono delay line with the behaviour of juce::dsp::DelayLine<float, Linear> as the engine uses
// it: delays from 0 to the capacity, read before the current value is written, so that a delay
// of D returns the value written D writes earlier, and a fractional delay leans toward the older
// value by its fractional part. A power-of-two ring replaces JUCE's modulo per push and pop.
class LinearDelayLine
{
public:
    // A delay split once into its whole samples and its fraction, so that reads need neither.
    struct Delay
    {
        int whole = 0;
        float fraction = 0.0f;
    };

private:
    std::vector<float> storage;
    float* ring = nullptr;
    std::uint32_t mask = 0;
    std::uint32_t writeIndex = 0;
    int capacity = 0;
    Delay delay;

public:
    LinearDelayLine() { setCapacity (0); }

    // Allocates and clears. The ring keeps one value beyond the capacity, which a read at the
    // full capacity weighs by 0. The ring starts `stagger` floats into its storage so that lines
    // written in step do not all land on the same cache sets.
    void setCapacity (int maximumDelay, int stagger = 0)
    {
        capacity = maximumDelay > 0 ? maximumDelay : 0;
        std::uint32_t size = 2;
        while (size < static_cast<std::uint32_t> (capacity) + 2u)
            size <<= 1;

        storage.assign (size + static_cast<std::uint32_t> (stagger), 0.0f);
        ring = storage.data() + stagger;
        mask = size - 1u;
        writeIndex = 0;
        setDelay (static_cast<float> (delay.whole) + delay.fraction);
    }

    int getCapacity() const noexcept { return capacity; }

    void reset() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        writeIndex = 0;
    }

    // Limited to [0, capacity] as JUCE limits it.
    Delay limit (float delayInSamples) const noexcept
    {
        const auto limited = ::limit (delayInSamples, 0.0f, static_cast<float> (capacity));
        // Truncation is the floor here: the limited delay is never negative.
        const auto whole = static_cast<int> (limited);
        return { whole, limited - static_cast<float> (whole) };
    }

    void setDelay (float delayInSamples) noexcept { delay = limit (delayInSamples); }

    float getDelay() const noexcept { return static_cast<float> (delay.whole) + delay.fraction; }

    float read() const noexcept { return readAt (delay); }

    float readAt (Delay at) const noexcept
    {
        const auto index = writeIndex - static_cast<std::uint32_t> (at.whole);
        const auto newer = ring[index & mask];
        const auto older = ring[(index - 1u) & mask];
        return newer + at.fraction * (older - newer);
    }

    void write (float value) noexcept
    {
        ring[writeIndex & mask] = value;
        ++writeIndex;
    }

    // The values `count` reads at `at` would interpolate between, one write apart each (at most
    // at.whole of them, so that none needs a value written after the first): `count + 1` values,
    // oldest first, from the older value of the first read. In place where they do not wrap
    // around the ring, else copied into `scratch`.
    const float* viewRun (Delay at, int count, float* scratch) const noexcept
    {
        const auto first = (writeIndex - static_cast<std::uint32_t> (at.whole) - 1u) & mask;
        const auto values = static_cast<std::uint32_t> (count) + 1u;
        if (first + values <= mask + 1u)
            return ring + first;
        for (std::uint32_t i = 0; i < values; ++i)
            scratch[i] = ring[(first + i) & mask];
        return scratch;
    }

    // `count` writes in a row.
    void writeRun (const float* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            ring[(writeIndex + static_cast<std::uint32_t> (i)) & mask] = values[i];
        writeIndex += static_cast<std::uint32_t> (count);
    }
};
