#include "engine/InfernoStage.h"

#include "StageSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stage_test;

namespace
{
InfernoStage preparedAt (float tone)
{
    InfernoStage stage;
    stage.prepare (specAt (sampleRate));
    stage.setTone (tone);
    return stage;
}

// A fresh stage's first sample: the envelope is then sqrt (0.02) * |x|.
float firstSample (float tone, float x, float drive)
{
    return preparedAt (tone).processSample (x, drive);
}

float clippedOutput (float limit)
{
    return 0.85f * (0.9f * limit + 0.1f * std::sqrt (0.02f));
}

void expectWithinLimit (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = buffer.getSample (channel, i);
            ASSERT_TRUE (std::isfinite (s) && std::abs (s) <= 2.0f) << "channel " << channel << ", sample " << i << ": " << s;
        }
}

double rms (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    return buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start);
}
} // namespace

// A full-scale sample drives the saturator into its limits: m narrows with the drive down to
// 0.05, and the tone widens one side of it up to 2m.
TEST (InfernoStage, ClipLimitsFollowDriveAndTone)
{
    struct Drive { float drive; float limit; };
    struct Tone { float tone; float lowerTimesLimit; float upperTimesLimit; };
    for (const auto& d : { Drive { 1.0f, 0.4f }, Drive { 7.2f, 0.183f }, Drive { 10.0f, 0.085f }, Drive { 20.0f, 0.05f } })
        for (const auto& t : { Tone { 0.0f, -1.0f, 2.0f }, Tone { 0.25f, -1.0f, 1.5f }, Tone { 0.5f, -1.0f, 1.0f },
                               Tone { 0.75f, -1.5f, 1.0f }, Tone { 1.0f, -2.0f, 1.0f } })
        {
            EXPECT_NEAR (firstSample (t.tone, 1.0f, d.drive), clippedOutput (t.upperTimesLimit * d.limit), 1.0e-5f)
                << "drive " << d.drive << ", tone " << t.tone;
            EXPECT_NEAR (firstSample (t.tone, -1.0f, d.drive), clippedOutput (t.lowerTimesLimit * d.limit), 1.0e-5f)
                << "drive " << d.drive << ", tone " << t.tone;
        }
}

// Below the limits a quiet sample is raised by 0.65 * 6 per unit of drive.
TEST (InfernoStage, QuietInputGainScalesWithDrive)
{
    constexpr float x = 1.0e-5f;
    struct Case { float drive; float preGain; };
    for (const auto& c : { Case { 1.0f, 3.9f }, Case { 10.0f, 39.0f } })
        EXPECT_NEAR (firstSample (0.5f, x, c.drive) / x, 0.85f * (0.9f * c.preGain + 0.1f * std::sqrt (0.02f)), 1.0e-3f)
            << "drive " << c.drive;
}

// In the quiet, nearly linear region the shelves show against the flat ones of tone 0.5:
// +12 dB below 500 Hz and -10 dB above 2000 Hz at tone 0, the reverse tilt at tone 1.
TEST (InfernoStage, ShelvesTiltWithTone)
{
    const auto smallSignalDb = [] (float tone, double frequencyHz)
    {
        auto stage = preparedAt (tone);
        return sineGainDb ([&] (auto& buffer) { stage.process (buffer, 1.0f, 0.0f); }, sampleRate, frequencyHz, 1.0f, 1.0e-4f);
    };

    struct Case { float tone; double frequencyHz; double relativeDb; };
    for (const auto& c : { Case { 0.0f, 40, 12.0 }, Case { 0.0f, 15000, -10.0 },
                           Case { 1.0f, 40, -12.0 }, Case { 1.0f, 15000, 10.0 } })
        EXPECT_NEAR (smallSignalDb (c.tone, c.frequencyHz) - smallSignalDb (0.5f, c.frequencyHz), c.relativeDb, 0.3)
            << "tone " << c.tone << ", " << c.frequencyHz << " Hz";
}

// 50 ms of steps at 48 kHz, one per sample of every channel.
TEST (InfernoStage, GlidesStepOncePerSampleOfEveryChannel)
{
    struct Case { int channels; int samples; bool finished; };
    for (const auto& c : { Case { 2, 1199, false }, Case { 2, 1200, true }, Case { 1, 2399, false },
                           Case { 1, 2400, true }, Case { 3, 800, true } })
    {
        auto stage = preparedAt (0.5f);
        auto buffer = noise (c.channels, c.samples);
        stage.process (buffer, 10.0f, -16.0f);
        EXPECT_EQ (stage.getCurrentDrive() == 10.0f, c.finished) << c.channels << " x " << c.samples;
        EXPECT_EQ (stage.getCurrentOutputGainDb() == -16.0f, c.finished) << c.channels << " x " << c.samples;
    }
}

// Envelope, shelves and glides carry from the end of channel 0 into channel 1 and on into the
// next block: a stereo stream sounds like its channels laid end to end in one mono stream.
TEST (InfernoStage, EachChannelContinuesFromThePrevious)
{
    auto stereoStage = preparedAt (0.3f);
    auto monoStage = preparedAt (0.3f);
    constexpr int n = 300;

    for (unsigned block = 0; block < 3; ++block)
    {
        auto stereo = noise (2, n, 0.8f, block);
        juce::AudioBuffer<float> mono (1, 2 * n);
        mono.copyFrom (0, 0, stereo, 0, 0, n);
        mono.copyFrom (0, n, stereo, 1, 0, n);

        stereoStage.process (stereo, 7.2f, -16.0f);
        monoStage.process (mono, 7.2f, -16.0f);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (stereo.getSample (0, i), mono.getSample (0, i)) << "block " << block << ", sample " << i;
            ASSERT_EQ (stereo.getSample (1, i), mono.getSample (0, n + i)) << "block " << block << ", sample " << i;
        }
    }
}

// With silent input the clip passes 0 and only a tenth of the envelope remains each sample.
TEST (InfernoStage, LeavesADecayingRemainderAfterSilence)
{
    auto stage = preparedAt (0.5f);
    for (const auto x : { 0.9f, -0.7f, 0.8f })
        stage.processSample (x, 7.2f);

    auto previous = stage.processSample (0.0f, 7.2f);
    EXPECT_GT (previous, 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        const auto next = stage.processSample (0.0f, 7.2f);
        EXPECT_NEAR (next / previous, 0.1f * std::sqrt (0.98f), 1.0e-5f) << "silent sample " << i + 1;
        previous = next;
    }

    stage.reset();
    EXPECT_EQ (stage.processSample (0.0f, 7.2f), 0.0f);
}

TEST (InfernoStage, OutputStaysWithinTwoAtAnyDrive)
{
    for (const auto drive : { 1.0f, 10.0f, 100.0f, 1.0e6f })
        for (const auto gainDb : { -16.0f, 0.0f, 40.0f })
        {
            auto stage = preparedAt (1.0f);
            for (unsigned block = 0; block < 8; ++block)
            {
                auto buffer = noise (2, blockSize, 10.0f, block);
                stage.process (buffer, drive, gainDb);
                expectWithinLimit (buffer);
                if (gainDb == 40.0f && block == 7)
                {
                    EXPECT_EQ (buffer.findMinMax (0, 0, blockSize).getEnd(), 2.0f) << "drive " << drive;
                }
            }
        }
}

// A bad sample costs that sample: the envelope and the shelves start again from 0 instead of
// carrying a non-finite value into every later sample.
TEST (InfernoStage, RecoversAfterANonFiniteOrOverflowingSample)
{
    constexpr int bad = 100;
    const auto clean = [&]
    {
        auto stage = preparedAt (0.3f);
        auto buffer = noise (2, blockSize);
        stage.process (buffer, 7.2f, -16.0f);
        return buffer;
    }();

    for (const auto x : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f })
    {
        auto stage = preparedAt (0.3f);
        auto buffer = noise (2, blockSize);
        buffer.setSample (0, bad, x);
        stage.process (buffer, 7.2f, -16.0f);

        expectWithinLimit (buffer);
        EXPECT_EQ (buffer.getSample (0, bad), 0.0f) << x;
        EXPECT_GT (rms (buffer, 0, bad + 50), 0.5 * rms (clean, 0, bad + 50)) << x;
        EXPECT_GT (rms (buffer, 1, 0), 0.5 * rms (clean, 1, 0)) << x;
    }

    // reset clears an envelope that processSample alone has made non-finite.
    auto stage = preparedAt (0.5f);
    stage.processSample (std::numeric_limits<float>::quiet_NaN(), 7.2f);
    stage.reset();
    EXPECT_EQ (stage.processSample (0.0f, 7.2f), 0.0f);
}
