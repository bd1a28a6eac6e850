/*
 * Renders a fixed test signal through the reverb engine and the Cathedral stage and compares a
 * hash of the output's bits with recorded values. Each test runs once per sample rate: it builds
 * the signal, sends it through in blocks of varying size, hashes both channels and looks the
 * result up by index. The engine has one recording for all block splits, so its output may not
 * depend on them, while the Cathedral stage has one for each split. The order of the rates,
 * splits, voicings and decay changes is therefore part of the tables and has to change together
 * with them.
 */
#include "ReverbEngineTestSupport.h"

#include "engine/CathedralStage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

// Fingerprints of the engine's and the Cathedral stage's output, bit for bit, as the code gave
// them when they were recorded. Faster forms of either must reproduce every one: at every rate,
// in every block split, whatever the optimiser does with the loops.
namespace
{
// The position in this list is the test parameter and the first index of both tables.
constexpr std::array<double, 5> rates { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

// Block sizes, cycled through until the signal ends; 0 closes a list.
constexpr int maxSplitSize = 2048;
// Each list needs its closing 0, as the reader looks one entry ahead to find the end; the longest
// has eight sizes and the 0. No size may exceed maxSplitSize, and the first may not be 0, or the
// render loop would stand still.
constexpr std::array<std::array<int, 9>, 5> splits {{
    { 1, 0 },
    { 37, 0 },
    { 512, 0 },
    { 2048, 0 },
    { 1, 130, 7, 2048, 64, 513, 3, 1000, 0 },
}};

// Leaves the zeros out, so the list { 512, 0 } reads "512" in a failure message.
std::string describe (const std::array<int, 9>& split)
{
    std::string text;
    for (auto size : split)
        if (size != 0)
            text += (text.empty() ? "" : ",") + std::to_string (size);
    return text;
}

// FNV-1a over the bits of every sample, left channel then right.
std::uint64_t fingerprint (const std::vector<float>& left, const std::vector<float>& right)
{
    // The FNV start value for 64 bits. The products overflow all the time, which is well defined
    // for unsigned numbers and wraps modulo 2^64.
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto* channel : { &left, &right })
        for (auto sample : *channel)
        {
            std::uint32_t bits;
            // Copies the bits and not the value, so that 0.0 and -0.0, which compare equal, give
            // different hashes.
            std::memcpy (&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                // Bytes are taken from the lowest up by shifting, so the hash does not depend on
                // the machine's byte order.
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

std::string hex (std::uint64_t value)
{
    std::ostringstream text;
    // Padded to 16 digits, so a failure prints the value in the form used in the tables, leading
    // zeros included.
    text << "0x" << std::hex << std::setw (16) << std::setfill ('0') << value;
    return text.str();
}

// Runs `process` over the signal in the split's blocks, also cutting a block at `cut`, where
// `atCut` runs first.
template <typename Process, typename AtCut>
StereoSignal renderInSplit (StereoSignal signal, const std::array<int, 9>& split, int cut, Process&& process, AtCut&& atCut)
{
    // The signal came in by value, so the work is done on a copy and the caller can use its input
    // again for the next split.
    const auto length = static_cast<int> (signal.left.size());
    juce::AudioBuffer<float> buffer (2, maxSplitSize);
    size_t next = 0;
    for (int start = 0; start < length;)
    {
        // Runs before the block that starts at the cut, so the change applies from exactly that
        // sample in each split.
        if (start == cut)
            atCut();
        auto n = std::min (split[next], length - start);
        // Shortens the block that would cross the cut. At 48 kHz the cut is at 5760, so blocks of
        // 2048 become 2048, 2048 and 1664. With a cut of -1 neither test is ever true.
        if (start < cut)
            n = std::min (n, cut - start);
        // Back to the first size when the next entry is the closing 0. A block that was shortened
        // has still used up its entry.
        next = split[next + 1] == 0 ? 0 : next + 1;

        // The last argument keeps the memory already allocated, which is enough for maxSplitSize
        // samples; old contents are not kept, as they are overwritten next.
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, signal.left.data() + start, n);
        buffer.copyFrom (1, 0, signal.right.data() + start, n);
        process (buffer);
        // Overwrites just the part that was read, so the blocks to come still find their input.
        std::copy_n (buffer.getReadPointer (0), n, signal.left.data() + static_cast<size_t> (start));
        std::copy_n (buffer.getReadPointer (1), n, signal.right.data() + static_cast<size_t> (start));
        start += n;
    }
    return signal;
}

// An impulse, loud noise that drives the clip, quieter noise, then silence for the tail: 0.3 s.
StereoSignal testSignal (double rate)
{
    const auto length = static_cast<int> (rate * 0.3);
    auto signal = noise (length, 0.25f, 7);
    signal.left[0] = signal.right[0] = 1.0f;
    // At 48 kHz the signal has 14400 samples: the loud part runs from 1800 to 3599 and the silence
    // starts at 9600.
    for (int i = length / 8; i < length / 4; ++i)
    {
        signal.left[(size_t) i] *= 8.0f;
        signal.right[(size_t) i] *= 8.0f;
    }
    std::fill (signal.left.begin() + length * 2 / 3, signal.left.end(), 0.0f);
    std::fill (signal.right.begin() + length * 2 / 3, signal.right.end(), 0.0f);
    return signal;
}

//==============================================================================
// Damping and width as each style sets them: Canyon, Cathedral, Inferno.
struct StyleVoicing
{
    float damping, width;
};
// The order gives the second index of engineFingerprints.
constexpr std::array<StyleVoicing, 3> voicings {{ { 0.095f, 1.3f }, { 0.095f, 0.9f }, { 0.08f, 1.0f } }};

// A decay from the start and the one it changes to at 40 % of the signal.
struct DecayChange
{
    float first, second;
};
// The order gives the third index. The first pair sets the same decay again at the cut, the others
// shorten it while sound is running.
constexpr std::array<DecayChange, 3> decayChanges {{ { 2.5f, 2.5f }, { 17.5f, 0.1f }, { 30.0f, 6.0f } }};

// [rate][voicing][decay change]
constexpr std::uint64_t engineFingerprints[5][3][3] = {
    { // 22050 Hz
        { 0xdd56abc7c3daf970ull, 0x1329a63d0d5275fdull, 0x2d86f14679e0dbf3ull },
        { 0x67e29d83c0acab25ull, 0x63666760999cb07full, 0x6fef8aa8bf8b566dull },
        { 0xafd4e42d10a5dd19ull, 0x69a7b39fbde1db3full, 0xc154c4c6fcdaf004ull },
    },
    { // 44100 Hz
        { 0x029197f24dfc4e14ull, 0xed6ce7c3b6ffffe6ull, 0x4b2fe1333dbc5f73ull },
        { 0xb69d3cd638eb200full, 0x62d2713c46585b94ull, 0xbf79de5bb7ba5abeull },
        { 0xad7cf03a30ed7a37ull, 0x71d44cea294e9c5bull, 0xd14e16d1a5e9f7c8ull },
    },
    { // 48000 Hz
        { 0x932480433371bd0aull, 0xf4861b2cdedf1d74ull, 0x32c20862fbaa5829ull },
        { 0xbe57477233cc099bull, 0x1f2caf2e43c96887ull, 0xe4d9d598a65676ffull },
        { 0xde874b61e4d9e0d5ull, 0xca65096432967cfcull, 0xa15749a68ce9718dull },
    },
    { // 96000 Hz
        { 0x6d52fdba316bbb14ull, 0xf15151d8338ab83full, 0xcd38547580a64838ull },
        { 0x5d2afd8c78c701adull, 0x8e3a3b2b42321a79ull, 0xfa2522346303038aull },
        { 0xf0d0aa593549932eull, 0x11c33e291c331b2bull, 0x1b7316b67fd28f99ull },
    },
    { // 192000 Hz
        { 0xf9bb1cb42500172bull, 0x8ecd7ff1db2171b5ull, 0x1e877e19ea75f627ull },
        { 0x6e9a83ba752273f0ull, 0xe902f86061dd5c2eull, 0x3a2bddcf5987875bull },
        { 0xe7c793bd5adc7781ull, 0xfe44f66d6af52d34ull, 0x94557939fb4bf69aull },
    },
};

// [rate][split] for the amounts 1 and 0.4.
constexpr std::uint64_t cathedralFingerprints[5][5][2] = {
    { // 22050 Hz
        { 0x718aad7366322bc3ull, 0x4d095af166d87947ull },
        { 0x45e1c7c89787e0adull, 0xfc82164e6ed15a0full },
        { 0xfc5c7426456fa7c5ull, 0xfa692bb6feba8c00ull },
        { 0xe8ac37dde665b4b5ull, 0x5096c36b3e7108edull },
        { 0x974bd8182761369aull, 0x70855ec665eb4faeull },
    },
    { // 44100 Hz
        { 0xf456e80d45c0307eull, 0x36e69201b51b9381ull },
        { 0x53b4a35810e0ad57ull, 0xbc5d3bdb0707ce88ull },
        { 0x6739bcf480591463ull, 0x6eca232a7a0fd2cbull },
        { 0x7530a91cf18e8530ull, 0x6901257dd116e1f8ull },
        { 0xc9c2e5ee812693deull, 0x0abc9e05f92a91b4ull },
    },
    { // 48000 Hz
        { 0xa901a075ee61c308ull, 0x45558c2aec4b59efull },
        { 0x7ca70bd22fe4e9faull, 0xfc25f99ca6c1cc7cull },
        { 0x151965769a4f0080ull, 0xe06bf2be1a858eeeull },
        { 0xb68fb8e76583a2d5ull, 0x7bea3d304a238534ull },
        { 0xfd622b075cb18a09ull, 0x20e4476f64233ec0ull },
    },
    { // 96000 Hz
        { 0xf17b8035f403fabaull, 0x87391aeb4b933df5ull },
        { 0xb7616610ee23df4aull, 0xa1e412b56c511f0bull },
        { 0xcc79065f92b5ec8dull, 0x2eef811cba42af07ull },
        { 0xe012c41390126bdaull, 0x6a00662670ca380cull },
        { 0xc171e694cbcc3400ull, 0x970e558deac25a79ull },
    },
    { // 192000 Hz
        { 0x7d508db223edc2eaull, 0x2d8a8c59108893f4ull },
        { 0x48a0469db1f46dc8ull, 0xff8ab2ecbb8e4451ull },
        { 0xf8a9c89c66456d9dull, 0x000a6cf83a964c73ull },
        { 0x97c7a8b78bab1e5bull, 0x9e33b24e31875fffull },
        { 0x5657a2d6899d37d8ull, 0x409ac91faa059c74ull },
    },
};

// The parameter is an index and not a rate, because the tables are looked up with it.
class EngineGoldenRender : public ::testing::TestWithParam<size_t>
{
};

TEST_P (EngineGoldenRender, EveryVoicingAndDecayMatchesItsRecordingInEverySplit)
{
    const auto r = GetParam();
    const auto rate = rates[r];
    const auto input = testSignal (rate);
    // 40 % of the length, in whole samples. It falls between the loud part and the silence, so the
    // decay changes while noise is still coming in.
    const auto cut = static_cast<int> (input.left.size()) * 2 / 5;

    for (size_t v = 0; v < voicings.size(); ++v)
        for (size_t d = 0; d < decayChanges.size(); ++d)
            for (const auto& split : splits)
            {
                // A new engine for each combination, so that no tail or setting is left over from
                // the one before.
                ReverbEngine engine;
                engine.prepare (stereoSpec (rate, maxSplitSize));
                engine.setDamping (voicings[v].damping);
                engine.setWidth (voicings[v].width);
                engine.setDecaySeconds (decayChanges[d].first);
                // Both lambdas hold the same engine by reference, so the decay changes in the
                // engine that is rendering.
                const auto output = renderInSplit (
                    input, split, cut, [&] (juce::AudioBuffer<float>& b) { engine.process (b); },
                    [&] { engine.setDecaySeconds (decayChanges[d].second); });

                const auto actual = fingerprint (output.left, output.right);
                // The split is no index here: all five have to give the same bits. EXPECT lets the
                // other combinations run on after a mismatch.
                EXPECT_EQ (hex (actual), hex (engineFingerprints[r][v][d]))
                    << "rate " << rate << ", voicing " << v << ", decay change " << d << ", split " << describe (split);
            }
}

TEST_P (EngineGoldenRender, CathedralStageMatchesItsRecordingInEverySplit)
{
    const auto r = GetParam();
    const auto rate = rates[r];
    const auto input = testSignal (rate);
    constexpr std::array<float, 2> amounts { 1.0f, 0.4f };

    for (size_t s = 0; s < splits.size(); ++s)
        for (size_t a = 0; a < amounts.size(); ++a)
        {
            // Also new for each render, as the grains and echo of an earlier one would change the
            // output.
            CathedralStage stage;
            stage.prepare ({ rate, static_cast<juce::uint32> (maxSplitSize), 2 });
            // The cut of -1 is never reached, so the empty function does not run and the amount
            // stays the same throughout.
            const auto output = renderInSplit (
                input, splits[s], -1, [&] (juce::AudioBuffer<float>& b) { stage.process (b, amounts[a]); }, [] {});

            const auto actual = fingerprint (output.left, output.right);
            // Here the split is an index, as the recordings differ from split to split: this
            // stage's output depends on how the signal is cut into blocks.
            EXPECT_EQ (hex (actual), hex (cathedralFingerprints[r][s][a]))
                << "rate " << rate << ", split " << describe (splits[s]) << ", amount " << (a == 0 ? "1" : "0.4");
        }
}

// The range leaves out its end, so it gives the indices 0 to 4. The name is built from the rate as
// a whole number, such as 44100Hz, since test names may not contain a decimal point.
INSTANTIATE_TEST_SUITE_P (Rates, EngineGoldenRender, ::testing::Range<size_t> (0, rates.size()),
                          [] (const auto& rate) { return std::to_string (static_cast<int> (rates[rate.param])) + "Hz"; });
} // namespace
