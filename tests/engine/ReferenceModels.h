#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Reference pieces for figures worked out by hand from the reverb's constants (corner frequencies,
// gains, tables) rather than read back from the engine: double-precision filters built from their
// textbook formulas, the soft clipper's curve, and a level meter for one frequency.
namespace reference
{
constexpr double pi = 3.14159265358979323846;

struct Section
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double s1 = 0, s2 = 0;

    double process (double x)
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// Second-order Butterworth low- or high-pass by the bilinear transform.
inline Section butterworth (bool highPass, double frequency, double rate)
{
    const auto k = std::tan (pi * frequency / rate);
    const auto q = 1.0 / std::sqrt (2.0);
    const auto norm = 1.0 / (1.0 + k / q + k * k);
    Section s;
    s.b0 = highPass ? norm : k * k * norm;
    s.b1 = highPass ? -2.0 * s.b0 : 2.0 * s.b0;
    s.b2 = s.b0;
    s.a1 = 2.0 * (k * k - 1.0) * norm;
    s.a2 = (1.0 - k / q + k * k) * norm;
    return s;
}

// The audio-EQ-cookbook peaking filter with a gain factor (not dB).
inline Section peak (double frequency, double q, double gainFactor, double rate)
{
    const auto a = std::sqrt (gainFactor);
    const auto omega = 2.0 * pi * frequency / rate;
    const auto alpha = std::sin (omega) / (2.0 * q);
    const auto a0 = 1.0 + alpha / a;
    Section s;
    s.b0 = (1.0 + alpha * a) / a0;
    s.b1 = -2.0 * std::cos (omega) / a0;
    s.b2 = (1.0 - alpha * a) / a0;
    s.a1 = s.b1;
    s.a2 = (1.0 - alpha / a) / a0;
    return s;
}

// -1 below -3, +1 above 3, x (x^2 + 27) / (9 x^2 + 27) between.
inline double softClip (double x)
{
    if (x < -3.0)
        return -1.0;
    if (x > 3.0)
        return 1.0;
    return x * (x * x + 27.0) / (9.0 * x * x + 27.0);
}

// Mean power of a signal at one frequency: Hann-windowed segments of the given length, one
// DFT bin each, averaged. The frequency should fall on a bin (a multiple of rate / length).
inline double powerAt (const std::vector<float>& signal, double frequency, double rate, int segmentLength)
{
    double total = 0.0;
    int segments = 0;
    for (size_t start = 0; start + (size_t) segmentLength <= signal.size(); start += (size_t) segmentLength, ++segments)
    {
        std::complex<double> sum;
        for (int i = 0; i < segmentLength; ++i)
        {
            const auto window = 0.5 - 0.5 * std::cos (2.0 * pi * i / segmentLength);
            sum += window * (double) signal[start + (size_t) i] * std::polar (1.0, -2.0 * pi * frequency * i / rate);
        }
        total += std::norm (sum);
    }
    return segments > 0 ? total / segments : 0.0;
}

inline double decibels (double powerRatio) { return 10.0 * std::log10 (powerRatio); }
} // namespace reference
