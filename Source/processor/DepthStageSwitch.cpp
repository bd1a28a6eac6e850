/*
 * Blends three signals per sample: the untouched input, the live stage's output, and the output of
 * a stage copy that is fading out. Each block first settles whether the stage is in, which may
 * start the weight ramps. The samples those ramps still need go through the blend, and the rest is
 * plain stage output or untouched input. Preparation must come first, as it sizes the buffers the
 * blend copies into.
 */
#include "processor/DepthStageSwitch.h"

#include <algorithm>

namespace
{
constexpr float depthThreshold = 0.001f;
constexpr int numChannels = 2;

// Channels 0 and 1 of [start, start + numSamples) of a buffer, without copying.
juce::AudioBuffer<float> part (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    return { buffer.getArrayOfWritePointers(), numChannels, start, numSamples };
}
} // namespace

void DepthStageSwitch::prepare (double sampleRate)
{
    const auto length = doza::switchFadeLength (sampleRate);
    stageInput.setSize (numChannels, std::max (length, 1));
    fadingOutput.setSize (numChannels, std::max (length, 1));
    stageWeight.setLength (length);
    fadingWeight.setLength (length);
    fadingWeight.snapTo (0.0f);
    decided = false;
}

void DepthStageSwitch::process (DepthStage& stage, juce::AudioBuffer<float>& buffer, float depth) noexcept
{
    // A depth of exactly 0.001 counts as out, and so does NaN, because the comparison is then
    // false.
    const auto in = depth > depthThreshold;
    follow (stage, in);
    if (in)
        lastDepth = depth;

    const auto numSamples = buffer.getNumSamples();
    // The longer ramp decides: in a block of 512 with 100 and 40 samples remaining, 100 are
    // blended and the stage alone handles the other 412.
    const auto crossoverSamples = std::min (numSamples, std::max (stageWeight.remaining(), fadingWeight.remaining()));
    if (crossoverSamples > 0)
        crossOver (stage, buffer, crossoverSamples, depth);

    if (! in || crossoverSamples == numSamples)
        return;

    if (crossoverSamples == 0)
    {
        stage.process (buffer, depth);
    }
    else
    {
        auto rest = part (buffer, crossoverSamples, numSamples - crossoverSamples);
        stage.process (rest, depth);
    }
}

// A stage switched out again before its last fade-out ended takes over that fade-out's weight,
// and the older fading stage is given up.
void DepthStageSwitch::follow (const DepthStage& stage, bool in) noexcept
{
    if (! decided)
    {
        decided = true;
        stageIn = in;
        stageWeight.snapTo (in ? 1.0f : 0.0f);
        return;
    }

    if (in == stageIn)
        return;

    stageIn = in;
    if (in)
    {
        stageWeight.rampTo (1.0f);
        return;
    }

    // With the fading copy at 0.3 and the stage at 0.5, the new copy starts at 0.8, so the total
    // effect share does not jump.
    const auto weight = std::min (1.0f, fadingWeight.current() + stageWeight.current());
    fadingStage = stage;
    // The current depth is already at or below the threshold here, so the copy keeps the last
    // depth that was above it.
    fadingDepth = lastDepth;
    fadingWeight.snapTo (weight);
    fadingWeight.rampTo (0.0f);
    stageWeight.snapTo (0.0f);
}

void DepthStageSwitch::crossOver (DepthStage& stage, juce::AudioBuffer<float>& buffer, int numSamples,
                                  float depth) noexcept
{
    // The stage overwrites the buffer in place, while the blend and the fading copy both still
    // need its input.
    for (int channel = 0; channel < numChannels; ++channel)
        stageInput.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    auto crossed = part (buffer, 0, numSamples);
    if (stageIn)
        stage.process (crossed, depth);

    const auto fading = fadingWeight.isRunning();
    if (fading)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            fadingOutput.copyFrom (channel, 0, stageInput, channel, 0, numSamples);
        auto fadingPart = part (fadingOutput, 0, numSamples);
        fadingStage.process (fadingPart, fadingDepth);
    }

    const auto* inputL = stageInput.getReadPointer (0);
    const auto* inputR = stageInput.getReadPointer (1);
    const auto* fadedL = fadingOutput.getReadPointer (0);
    const auto* fadedR = fadingOutput.getReadPointer (1);
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // Out, the stage's share is 0 and the buffer holds the untouched signal.
        const auto stageShare = stageWeight.next();
        // The input keeps whatever share the weights leave: input 0.2, stage 0.6 at 0.25 and copy
        // 0.4 at 0.5 give 0.2 + 0.1 + 0.1 = 0.4.
        auto l = inputL[i] + stageShare * (left[i] - inputL[i]);
        auto r = inputR[i] + stageShare * (right[i] - inputR[i]);
        if (fading)
        {
            const auto fadingShare = fadingWeight.next();
            l += fadingShare * (fadedL[i] - inputL[i]);
            r += fadingShare * (fadedR[i] - inputR[i]);
        }
        left[i] = l;
        right[i] = r;
    }
}
