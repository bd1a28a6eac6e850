#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace testing_support;

// Recorded renders of each style through processBlock. Any change of a constant, a stage, their
// order or a gain changes the output bits, and so the hash; the level per 100 ms shows where
// and by how much. A change that is meant to be bit-identical (a speed-up) must keep both. A
// change that is meant to alter the sound records new lines: a failure prints the line that the
// current code renders.
namespace
{
constexpr int numWindows = 20; // 2 s in windows of 100 ms
constexpr int renderBlockSize = 512;

struct Fingerprint
{
    std::array<float, numWindows> rms; // both channels together, per 100 ms
    std::uint64_t hash;                // FNV-1a over the output's bits, left and right interleaved
};

struct GoldenRender
{
    int style;
    double sampleRate;
    Fingerprint expected;
};

// The input needs no library to be the same everywhere: integer noise from a 32-bit LCG.
class InputSignal
{
public:
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<std::int32_t> (state)) * 0x1p-32f; // -0.5 .. 0.5
    }

private:
    std::uint32_t state = 2463534242u;
};

// 250 ms of stereo noise, silence, an impulse on both sides at 600 ms, silence to the end: the
// noise fills every line and stage, the impulse rides on the decaying tail, and the rest is the
// tail alone.
juce::AudioBuffer<float> makeInput (double rate)
{
    const auto length = static_cast<int> (rate * 0.1) * numWindows;
    juce::AudioBuffer<float> input (2, length);
    input.clear();

    InputSignal noise;
    for (int i = 0; i < static_cast<int> (rate * 0.25); ++i)
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, noise.next());

    const auto impulseAt = static_cast<int> (rate * 0.6);
    input.setSample (0, impulseAt, 0.8f);
    input.setSample (1, impulseAt, 0.8f);
    return input;
}

Fingerprint render (int style, double rate)
{
    REDADEROAudioProcessor processor;
    setParameter (processor, ParameterIds::style, static_cast<float> (style));
    processor.setPlayConfigDetails (2, 2, rate, renderBlockSize);
    processor.prepareToPlay (rate, renderBlockSize); // writes the style's depth, hue and expanse

    auto audio = makeInput (rate);
    for (int start = 0; start < audio.getNumSamples(); start += renderBlockSize)
    {
        const auto n = std::min (renderBlockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, n);
        process (processor, block);
    }

    Fingerprint print {};
    print.hash = 14695981039346656037ull;
    const auto windowLength = audio.getNumSamples() / numWindows;
    for (int window = 0; window < numWindows; ++window)
    {
        double sum = 0.0;
        for (int i = window * windowLength; i < (window + 1) * windowLength; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto sample = audio.getSample (channel, i);
                sum += static_cast<double> (sample) * sample;

                std::uint32_t bits;
                std::memcpy (&bits, &sample, sizeof bits);
                for (int byte = 0; byte < 4; ++byte)
                {
                    print.hash ^= (bits >> (8 * byte)) & 0xffu;
                    print.hash *= 1099511628211ull;
                }
            }
        }
        print.rms[(size_t) window] = static_cast<float> (std::sqrt (sum / (2.0 * windowLength)));
    }
    return print;
}

// The table entry for a fingerprint, in the layout of goldenRenders below.
std::string asTableEntry (int style, double rate, const Fingerprint& print)
{
    auto entry = "    { " + std::to_string (style) + ", " + std::to_string (static_cast<int> (rate)) + ",\n      { { ";
    for (size_t w = 0; w < print.rms.size(); ++w)
    {
        char number[32];
        std::snprintf (number, sizeof number, "%.9gf", static_cast<double> (print.rms[w]));
        entry += number;
        if (w + 1 < print.rms.size())
            entry += w % 5 == 4 ? ",\n          " : ", ";
    }
    char hash[48];
    std::snprintf (hash, sizeof hash, " },\n        0x%016" PRIx64 "ull } },", print.hash);
    return entry + hash;
}

// Recorded from the processor as it stood when these renders were introduced.
const GoldenRender goldenRenders[] = {
    { 0, 44100,
      { { 0.0153753608f, 0.0983176827f, 0.172884583f, 0.19165501f, 0.150529236f,
          0.11250253f, 0.0871422589f, 0.0721684024f, 0.0600445718f, 0.0520517007f,
          0.0496734269f, 0.0447841287f, 0.0421867147f, 0.0388555601f, 0.0386126675f,
          0.0344345309f, 0.0329845138f, 0.0294428412f, 0.0276352167f, 0.0275079515f },
        0x4ab8abcd15cac6c4ull } },
    { 0, 48000,
      { { 0.01522505f, 0.101295494f, 0.175599843f, 0.19134824f, 0.155120879f,
          0.110923387f, 0.0867575109f, 0.0689657927f, 0.057828892f, 0.0493417569f,
          0.0454538949f, 0.0433282517f, 0.0382796973f, 0.036527507f, 0.0347217247f,
          0.0327268094f, 0.0306409821f, 0.0293910392f, 0.027191516f, 0.0266533103f },
        0x0ded9498c51b0fb1ull } },
    { 1, 44100,
      { { 0.0126011604f, 0.0788067877f, 0.139463812f, 0.155149147f, 0.124161668f,
          0.0933286846f, 0.0738829225f, 0.0612994619f, 0.0513167828f, 0.0451471061f,
          0.0425638221f, 0.0390614234f, 0.0375583544f, 0.033951778f, 0.033565931f,
          0.0315232798f, 0.029502159f, 0.0268822219f, 0.0251902286f, 0.0251418315f },
        0xe32d8d8d1ab0a5ccull } },
    { 1, 48000,
      { { 0.0125110978f, 0.0808586255f, 0.141577631f, 0.155841172f, 0.127260089f,
          0.0922471806f, 0.0723550767f, 0.0588228293f, 0.049327448f, 0.0429698639f,
          0.0393107086f, 0.0377008319f, 0.0344788581f, 0.0320445485f, 0.0302027259f,
          0.0289807022f, 0.0278475899f, 0.0264188517f, 0.0244621821f, 0.0239165518f },
        0x35523388b87865ffull } },
    { 2, 44100,
      { { 0.00349916681f, 0.0134562925f, 0.0137555683f, 0.0123517783f, 0.0107807508f,
          0.00939292274f, 0.00849657692f, 0.00771851465f, 0.00695416098f, 0.00671777641f,
          0.00635873619f, 0.00573254423f, 0.00552123832f, 0.00531458063f, 0.00512252934f,
          0.00449008821f, 0.00421520881f, 0.00391932437f, 0.00378625817f, 0.00348689244f },
        0x8bd7b15883fcfcf6ull } },
    { 2, 48000,
      { { 0.00365259312f, 0.0132670738f, 0.0141517799f, 0.0126054753f, 0.0106097693f,
          0.00916139968f, 0.00806554314f, 0.00735474611f, 0.00685789343f, 0.00641563348f,
          0.006096269f, 0.0054259249f, 0.00529220421f, 0.00474758958f, 0.00481966883f,
          0.00428991672f, 0.00406751269f, 0.00406587962f, 0.00377226924f, 0.00358745293f },
        0x94f0515b397d43c6ull } },
};

class GoldenRenders : public ::testing::TestWithParam<GoldenRender>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (GoldenRenders, TheOutputIsTheRecordedOne)
{
    const auto& golden = GetParam();
    const auto actual = render (golden.style, golden.sampleRate);
    const auto current = asTableEntry (golden.style, golden.sampleRate, actual);

    for (size_t w = 0; w < actual.rms.size(); ++w)
        EXPECT_NEAR (actual.rms[w], golden.expected.rms[w], 1.0e-5f * golden.expected.rms[w] + 1.0e-9f)
            << "window " << w << " (" << 100 * w << " ms); the current output renders\n" << current;

    EXPECT_EQ (actual.hash, golden.expected.hash) << "the current output renders\n" << current;
}

std::string caseName (const ::testing::TestParamInfo<GoldenRender>& info)
{
    static const char* const styleNames[] = { "Canyon", "Cathedral", "Inferno" };
    return std::string (styleNames[info.param.style]) + "At" + std::to_string (static_cast<int> (info.param.sampleRate));
}

INSTANTIATE_TEST_SUITE_P (EachStyleAt44100And48000, GoldenRenders, ::testing::ValuesIn (goldenRenders), caseName);
} // namespace
