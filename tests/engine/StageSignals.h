#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <random>

// Signals and measurements shared by the stage tests.
namespace stage_test
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 2)
{
    return { rate, static_cast<juce::uint32> (blockSize), channels };
}

inline juce::AudioBuffer<float> noise (int channels, int samples, float amplitude = 0.5f, unsigned seed = 1)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i, uniform (random));
    return buffer;
}

inline bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channel, i) != b.getSample (channel, i))
            return false;
    return true;
}

inline bool sameBlock (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (! sameSamples (a, b, channel))
            return false;
    return true;
}

// Level in dB of the sine at frequencyHz in channel 0 of the output, relative to a unit sine
// fed to channel 0 and, times rightSign, to channel 1. Half a second settles the filters; the
// following second (whole cycles for whole-Hz frequencies) is measured at the fundamental, so
// harmonics and DC from a non-linear process do not count.
template <typename Process>
double sineGainDb (Process&& process, double rate, double frequencyHz, float rightSign = 1.0f,
                   float amplitude = 1.0f)
{
    const auto settle = static_cast<int> (rate / 2);
    const auto measured = static_cast<int> (rate);
    const auto omega = juce::MathConstants<double>::twoPi * frequencyHz / rate;

    juce::AudioBuffer<float> block (2, blockSize);
    std::complex<double> sum;
    for (int start = 0; start < settle + measured; start += blockSize)
    {
        const auto length = std::min (blockSize, settle + measured - start);
        block.setSize (2, length, false, false, true);
        for (int i = 0; i < length; ++i)
        {
            const auto x = amplitude * static_cast<float> (std::sin (omega * (start + i)));
            block.setSample (0, i, x);
            block.setSample (1, i, rightSign * x);
        }

        process (block);

        for (int i = 0; i < length; ++i)
            if (start + i >= settle)
                sum += static_cast<double> (block.getSample (0, i)) * std::polar (1.0, -omega * (start + i));
    }

    const auto level = 2.0 * std::abs (sum) / measured;
    return 20.0 * std::log10 (level / amplitude);
}
} // namespace stage_test
