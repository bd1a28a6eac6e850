/*
 * Supplies the signals and the block loop the engine tests share. impulse() and noise() build a
 * StereoSignal, and processInBlocks() returns the processed copy, so one input can serve several
 * engines. Random signals have fixed seeds and repeat exactly.
 */
#pragma once

#include "engine/ReverbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

inline juce::dsp::ProcessSpec stereoSpec (double sampleRate, juce::uint32 blockSize = 512)
{
    return { sampleRate, blockSize, 2 };
}

// Both channels must have the same length; the block loop takes it from the left one.
struct StereoSignal
{
    std::vector<float> left, right;
};

// Runs a stereo signal through the engine in blocks of the given size.
inline StereoSignal processInBlocks (ReverbEngine& engine, StereoSignal signal, int blockSize = 512)
{
    const auto length = (int) signal.left.size();
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        // The last block may be shorter: 20000 samples in blocks of 256 end with 32. The final
        // flag lets the buffer shrink without a new allocation.
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, signal.left.data() + start, n);
        buffer.copyFrom (1, 0, signal.right.data() + start, n);
        engine.process (buffer);
        std::copy_n (buffer.getReadPointer (0), n, signal.left.data() + start);
        std::copy_n (buffer.getReadPointer (1), n, signal.right.data() + start);
    }
    return signal;
}

inline StereoSignal impulse (int length, float level = 1.0f)
{
    // The vectors start as zeros. The length must be at least 1, and a level of 0 gives silence.
    StereoSignal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    s.left[0] = s.right[0] = level;
    return s;
}

inline StereoSignal noise (int length, float level, juce::int64 seed = 1)
{
    juce::Random random (seed);
    StereoSignal s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        // Left and right draw in turn from one generator, so the channels differ.
        s.left[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * level;
        s.right[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * level;
    }
    return s;
}
