#pragma once

#include <cmath>

namespace doza
{
// Switching a stage, a filter or a style at once clicks; the switches cross over in 5 ms.
inline int switchFadeLength (double sampleRate) noexcept
{
    return static_cast<int> (std::lround (0.005 * sampleRate));
}

// A gain moving in a straight line from where it stands to a target over a fixed number of
// samples, counted across blocks. The n-th sample of a ramp (from 1) gets
// from + (to - from) × n / length, so its last sample gets the target itself.
class LinearRamp
{
    float from = 0.0f;
    float to = 0.0f;
    int length = 0;
    int done = 0;

public:
    // Ends any ramp: the gain stands at its target. A length of 0 makes every ramp instant.
    void setLength (int samples) noexcept
    {
        length = samples;
        done = samples;
    }

    void snapTo (float value) noexcept
    {
        from = to = value;
        done = length;
    }

    // From the present gain, even in the middle of a ramp, so that the gain never jumps.
    void rampTo (float target) noexcept
    {
        from = current();
        to = target;
        done = 0;
    }

    bool isRunning() const noexcept { return done < length; }
    int remaining() const noexcept { return length - done; }
    float target() const noexcept { return to; }

    float current() const noexcept
    {
        if (done >= length)
            return to;
        return from + (to - from) * static_cast<float> (done) / static_cast<float> (length);
    }

    float next() noexcept
    {
        if (done < length)
            ++done;
        return current();
    }
};
} // namespace doza
