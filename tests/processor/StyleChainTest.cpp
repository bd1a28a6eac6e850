#include "ProcessorProbe.h"

#include "../engine/ReferenceModels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

// Each style's output against the chain of stages that the style stands for, built here from
// the stages themselves with the style's own numbers: its damping and width, its depth, hue and
// expanse, the stage order, the Inferno stage's drive and -16 dB, the Cathedral layer at 0.35 and
// the output trim. A wrong constant, a missing stage or a swapped order in the processor shows
// up as a difference.
namespace
{
struct StyleChain
{
    const char* name;
    int style;
    float damping, width, depth, hue, expanse, trim, cathedralLevel, infernoGainDb;
};

constexpr float noInferno = 1.0f; // not a gain in dB: marks a style without the Inferno stage

const StyleChain chains[] = {
    { "Canyon", 0, 0.095f, 1.3f, 0.4f, 0.45f, 0.35f, 1.4f, 0.0f, noInferno },
    { "Cathedral", 1, 0.095f, 0.9f, 0.25f, 0.52f, 0.4f, 1.6f, 0.35f, noInferno },
    { "Inferno", 2, 0.08f, 1.0f, 0.0f, 0.4f, 0.35f, 0.794f, 0.0f, -16.0f },
};

constexpr float defaultDrive = 7.2f;

class ReferenceChain
{
public:
    explicit ReferenceChain (const StyleChain& c) : chain (c)
    {
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };
        engine.prepare (spec);
        cathedral.prepare (spec);
        tone.prepare (spec);
        depthStage.prepare (spec);
        inferno.prepare (spec);
        engine.setDamping (chain.damping);
        engine.setWidth (chain.width);
        engine.setDecaySeconds (chain.expanse * 25.0f + 5.0f);
        if (hasInferno())
            inferno.setTone (chain.hue);
        else
            tone.setTone (chain.hue);
        scratch.setSize (2, blockSize);
    }

    void process (juce::AudioBuffer<float>& block)
    {
        if (hasInferno())
            inferno.process (block, defaultDrive, chain.infernoGainDb);
        engine.process (block);
        if (! hasInferno())
            tone.process (block);
        if (chain.depth > 0.001f)
            depthStage.process (block, chain.depth);
        if (chain.cathedralLevel > 0.0f)
        {
            scratch.makeCopyOf (block, true);
            cathedral.process (scratch, 1.0f);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, block.getSample (channel, i) + chain.cathedralLevel * scratch.getSample (channel, i));
        }
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (channel, i, block.getSample (channel, i) * chain.trim);
    }

private:
    bool hasInferno() const { return chain.infernoGainDb != noInferno; }

    const StyleChain& chain;
    ReverbEngine engine;
    CathedralStage cathedral;
    ToneStage tone;
    DepthStage depthStage;
    InfernoStage inferno;
    juce::AudioBuffer<float> scratch;
};

class StyleChains : public ::testing::TestWithParam<StyleChain>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// One second of noise at mix 1 (the default); from 250 ms on, past any start-up ramp, the
// processor's output and the chain's must agree to within -80 dB of the output's level.
TEST_P (StyleChains, TheOutputIsTheStylesChainTrimmed)
{
    const auto& chain = GetParam();
    REDADEROAudioProcessor processor;
    setParameter (processor, ParameterIds::style, static_cast<float> (chain.style));
    prepare (processor);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::depth), chain.depth);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), chain.hue);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::expanse), chain.expanse);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::infernoDrive), defaultDrive);

    ReferenceChain reference (chain);
    double outputPower = 0.0, differencePower = 0.0;
    const auto numBlocks = static_cast<int> (sampleRate) / blockSize;
    for (int b = 0; b < numBlocks; ++b)
    {
        auto block = stage_test::noise (2, blockSize, 0.5f, static_cast<unsigned> (b));
        auto expected = block;
        process (processor, block);
        reference.process (expected);

        if (b * blockSize < static_cast<int> (0.25 * sampleRate))
            continue;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto difference = (double) block.getSample (channel, i) - expected.getSample (channel, i);
                outputPower += (double) expected.getSample (channel, i) * expected.getSample (channel, i);
                differencePower += difference * difference;
            }
    }

    ASSERT_GT (outputPower, 0.0);
    EXPECT_LT (10.0 * std::log10 ((differencePower + 1.0e-30) / outputPower), -80.0);
}

// The first 800 samples after an impulse, worked out by hand: the engine's network is still
// silent and so are the Cathedral layer's voices, so the output is the early reflections through
// the tone stage (at hue 0.5 its shelves are flat and only its -1.5 dB peak at 9500 Hz, Q 1,
// remains; depth 0 leaves the depth stage out), plus in Cathedral the layer at 0.35, times the
// style's trim: 1.4 for Canyon, 1.6 for Cathedral.
TEST (StyleLevels, TheFirstMillisecondsAreTheEarlyReflectionsAtTheStylesLevel)
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr int length = 800;
    const struct
    {
        int style;
        double trim, cathedralLevel;
    } cases[] = { { 0, 1.4, 0.0 }, { 1, 1.6, 0.35 } };

    reference::StereoSamples impulse { std::vector<double> (length), std::vector<double> (length) };
    impulse.left[0] = impulse.right[0] = 1.0;
    const auto early = reference::earlyReflections (impulse, sampleRate);
    auto wet = early;
    auto peakLeft = reference::peak (9500.0, 1.0, std::pow (10.0, -1.5 / 20.0), sampleRate), peakRight = peakLeft;
    for (size_t n = 0; n < length; ++n)
    {
        wet.left[n] = peakLeft.process (early.left[n]);
        wet.right[n] = peakRight.process (early.right[n]);
    }
    const auto layer = reference::cathedralLayerBeforeVoices (wet, sampleRate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        REDADEROAudioProcessor processor;
        setParameter (processor, ParameterIds::style, static_cast<float> (c.style));
        prepare (processor);
        setParameter (processor, ParameterIds::hue, 0.5f);
        setParameter (processor, ParameterIds::depth, 0.0f);

        auto block = makeSilence (2, length);
        block.setSample (0, 0, 1.0f);
        block.setSample (1, 0, 1.0f);
        process (processor, block);

        const auto expected = [&] (int channel, size_t n)
        {
            const auto& w = channel == 0 ? wet.left : wet.right;
            const auto& l = channel == 0 ? layer.left : layer.right;
            return c.trim * (w[n] + c.cathedralLevel * l[n]);
        };
        auto peak = 0.0;
        for (size_t n = 0; n < length; ++n)
            peak = std::max ({ peak, std::abs (expected (0, n)), std::abs (expected (1, n)) });
        ASSERT_GT (peak, 0.001);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < length; ++n)
                ASSERT_NEAR (block.getSample (channel, n), expected (channel, (size_t) n), 1.0e-3 * peak)
                    << "channel " << channel << ", sample " << n;
    }
}

std::string chainName (const ::testing::TestParamInfo<StyleChain>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P (EachStyle, StyleChains, ::testing::ValuesIn (chains), chainName);
} // namespace
