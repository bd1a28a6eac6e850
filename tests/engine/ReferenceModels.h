#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

// Reference pieces for figures worked out by hand from the reverb's constants (corner frequencies,
// gains, tables) rather than read back from the engine: double-precision filters built from their
// textbook formulas, the soft clipper's curve, a level meter for one frequency, and models of the
// engine's early reflections and of the Cathedral layer before its voices speak.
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

struct StereoSamples
{
    std::vector<double> left, right;
};

struct EarlyTap
{
    double leftMs, rightMs, leftGain, rightGain;
};

constexpr EarlyTap earlyTapTable[] = {
    { 0.3, 0.5, 0.30, 0.28 },   { 0.8, 1.1, 0.27, 0.25 },   { 1.5, 1.9, 0.24, 0.22 },   { 2.4, 2.9, 0.21, 0.19 },
    { 3.5, 4.1, 0.18, 0.16 },   { 4.8, 5.5, 0.15, 0.13 },   { 6.2, 7.0, 0.12, 0.10 },   { 7.8, 8.7, 0.09, 0.08 },
    { 9.5, 10.5, 0.07, 0.06 },  { 11.3, 12.4, 0.05, 0.04 }, { 13.2, 14.4, 0.03, 0.03 }, { 15.0, 16.5, 0.02, 0.02 },
};

// The reverb engine's output while its network is still silent (its first 1440 samples at
// 48 kHz): the mid of the two inputs after 20 Hz high-passes, the twelve taps (read at most
// 15 ms of line back, 719 samples at 48 kHz), 6 kHz low-passes, the early level 0.05, the
// output gain 0.85 and the soft clip.
inline StereoSamples earlyReflections (const StereoSamples& input, double rate)
{
    const auto length = input.left.size();
    auto highPassLeft = butterworth (true, 20.0, rate), highPassRight = highPassLeft;
    std::vector<double> mid (length);
    for (size_t n = 0; n < length; ++n)
        mid[n] = (highPassLeft.process (input.left[n]) + highPassRight.process (input.right[n])) * 0.5;

    const auto capacity = std::floor (rate * 0.015 - 1.0e-6);
    const auto tapRead = [&] (size_t n, double ms)
    {
        const auto delay = std::min (ms * rate / 1000.0, capacity);
        const auto whole = (long) delay;
        const auto fraction = delay - (double) whole;
        const auto at = [&] (long k) { return k >= 0 ? mid[(size_t) k] : 0.0; };
        return (1.0 - fraction) * at ((long) n - whole) + fraction * at ((long) n - whole - 1);
    };

    auto lowPassLeft = butterworth (false, 6000.0, rate), lowPassRight = lowPassLeft;
    StereoSamples out { std::vector<double> (length), std::vector<double> (length) };
    for (size_t n = 0; n < length; ++n)
    {
        double left = 0.0, right = 0.0;
        for (const auto& tap : earlyTapTable)
        {
            left += tap.leftGain * tapRead (n, tap.leftMs);
            right += tap.rightGain * tapRead (n, tap.rightMs);
        }
        out.left[n] = softClip (lowPassLeft.process (left) * 0.05 * 0.85);
        out.right[n] = softClip (lowPassRight.process (right) * 0.05 * 0.85);
    }
    return out;
}

// The Cathedral layer's second-order all-pass: n = 1 / tan (pi f / rate), c = 1 / (1 + n/Q + n^2).
inline Section allPass (double frequency, double q, double rate)
{
    const auto n = 1.0 / std::tan (pi * frequency / rate);
    const auto c = 1.0 / (1.0 + n / q + n * n);
    Section s;
    s.b0 = c * (1.0 - n / q + n * n);
    s.b1 = 2.0 * c * (1.0 - n * n);
    s.b2 = 1.0;
    s.a1 = s.b1;
    s.a2 = s.b0;
    return s;
}

// The cookbook's notch, which the bilinear design with its corner pre-warped equals.
inline Section notch (double frequency, double q, double rate)
{
    const auto omega = 2.0 * pi * frequency / rate;
    const auto alpha = std::sin (omega) / (2.0 * q);
    const auto a0 = 1.0 + alpha;
    Section s;
    s.b0 = 1.0 / a0;
    s.b1 = -2.0 * std::cos (omega) / a0;
    s.b2 = s.b0;
    s.a1 = s.b1;
    s.a2 = (1.0 - alpha) / a0;
    return s;
}

// One side of the Cathedral layer while its voices are still silent (after a reset they read
// slots that the writer has not filled yet): the input band-limited to 100 Hz..12 kHz, the
// rectifier band 250 Hz..8 kHz rectified once and twice (each time after a 20 Hz high-pass) and
// mixed at 0.2 and 0.12, two 5 kHz low-passes, then the sum's 6 kHz low-pass and the 2500 Hz notch
// (Q 2).
struct RectifiedSide
{
    explicit RectifiedSide (double rate)
        : inputHighPass (butterworth (true, 100.0, rate)), inputLowPass (butterworth (false, 12000.0, rate)),
          bandHighPass (butterworth (true, 250.0, rate)), bandLowPass (butterworth (false, 8000.0, rate)),
          firstHighPass (butterworth (true, 20.0, rate)), secondHighPass (firstHighPass),
          firstLowPass (butterworth (false, 5000.0, rate)), secondLowPass (firstLowPass),
          sumLowPass (butterworth (false, 6000.0, rate)), sumNotch (notch (2500.0, 2.0, rate))
    {
    }

    double process (double x)
    {
        const auto band = bandLowPass.process (bandHighPass.process (inputLowPass.process (inputHighPass.process (x))));
        const auto once = firstHighPass.process (std::abs (band));
        const auto twice = secondHighPass.process (std::abs (once));
        const auto rectified = secondLowPass.process (firstLowPass.process (0.12 * twice + 0.2 * once));
        return sumNotch.process (sumLowPass.process (rectified));
    }

    Section inputHighPass, inputLowPass, bandHighPass, bandLowPass, firstHighPass, secondHighPass,
        firstLowPass, secondLowPass, sumLowPass, sumNotch;
};

// The Cathedral layer before its voices speak (voice 1, the first, reads a written slot from
// sample 819 on): the rectified sides, the echo of their mean (0.03 x 0.5, taps 3, 7, 11, 19 ms at
// 0.5, 0.35, 0.25, 0.15, all x 0.25; whole samples at 48 kHz), the mid/side stage (side x 0.9, the
// sides exchanged) and four all-passes per side.
inline StereoSamples cathedralLayerBeforeVoices (const StereoSamples& input, double rate)
{
    const auto length = input.left.size();
    RectifiedSide left (rate), right (rate);
    std::vector<double> feed (length);
    constexpr std::array<double, 4> tapMs { 3.0, 7.0, 11.0, 19.0 };
    constexpr std::array<double, 4> tapGains { 0.5, 0.35, 0.25, 0.15 };
    constexpr std::array<double, 4> allPassHz { 434.78, 270.27, 204.08, 163.93 };
    std::array<Section, 4> allPassLeft, allPassRight;
    for (size_t k = 0; k < 4; ++k)
        allPassLeft[k] = allPassRight[k] = allPass (allPassHz[k], 0.7, rate);

    StereoSamples out { std::vector<double> (length), std::vector<double> (length) };
    for (size_t n = 0; n < length; ++n)
    {
        const auto x = left.process (input.left[n]);
        const auto y = right.process (input.right[n]);
        feed[n] = (x + y) * 0.5 * 0.03;

        double echo = 0.0;
        for (size_t k = 0; k < 4; ++k)
        {
            const auto delay = (size_t) std::lround (tapMs[k] * rate / 1000.0);
            if (n >= delay)
                echo += tapGains[k] * feed[n - delay];
        }
        echo *= 0.25;

        const auto p = x + echo, q = y + echo;
        const auto mid = (q + p) * 0.5;
        const auto side = (p - q) * 0.5 * 0.9;
        auto o0 = mid - side, o1 = mid + side;
        for (size_t k = 0; k < 4; ++k)
        {
            o0 = allPassLeft[k].process (o0);
            o1 = allPassRight[k].process (o1);
        }
        out.left[n] = o0;
        out.right[n] = o1;
    }
    return out;
}
} // namespace reference
