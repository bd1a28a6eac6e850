/*
 * Loads the built AAX module with dlopen and tests it through its exported functions and the
 * factory table that they hand out. AaxModule keeps the library handle and the factory in statics
 * that a suite's tests share, while AaxInstance adds one plug-in instance and its buffers for each
 * test. Instance tests call create first, then alternate restore, process and chunk. Parameters
 * are set and read only as XML inside a state chunk, so the chunk helpers carry most of the
 * checks.
 */
#include "DozaAaxModule.h"

#include "../processor/AllocationCounter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Packs four characters into one integer with the first in the highest byte, so "jcbc" becomes
// 0x6A636263. The array reference accepts only four characters plus the terminator; a literal of
// another length does not compile.
constexpr uint32_t fourCharacters (const char (&code)[5])
{
    // Each char goes through uint8_t first, because a negative char widened directly would set all
    // the higher bits.
    return (uint32_t (uint8_t (code[0])) << 24) | (uint32_t (uint8_t (code[1])) << 16)
         | (uint32_t (uint8_t (code[2])) << 8) | uint32_t (uint8_t (code[3]));
}

// Worked through: 0x6A636161 + 0x0102 = 0x6A636263, so the third letter tells the inputs and the
// fourth the outputs.
constexpr uint32_t monoToStereo = fourCharacters ("jcbc");  // 'jcaa' + (mono 1 << 8 | stereo 2)
constexpr uint32_t stereoToStereo = fourCharacters ("jccc"); // 'jcaa' + (stereo 2 << 8 | stereo 2)

// The module as a host holds it: opened once, started, and its factory at hand.
class AaxModule : public testing::Test
{
protected:
    static inline void* handle = nullptr;
    // Filled by each suite's set-up and used only while the module is open.
    static inline const DozaAaxClassFactory* factory = nullptr;

    // GoogleTest runs this once per suite, and AaxInstance inherits it, so the module is opened
    // and started anew for each of the two suites.
    static void SetUpTestSuite()
    {
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test.
        // RTLD_LOCAL keeps the module's symbols out of the global scope, so they are looked up
        // through the handle.
        handle = dlopen (DOZA_AAX_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        ASSERT_EQ (entry<int32_t (*)()> ("ACFStartup") (), DOZA_AAX_OK);
        ASSERT_EQ (entry<int32_t (*) (const DozaAaxClassFactory**)> ("ACFGetClassFactory") (&factory), DOZA_AAX_OK);
    }

    // Shuts down before dlclose, since the shutdown function's code lies in the module. After a
    // failed dlopen there is nothing to call.
    static void TearDownTestSuite()
    {
        if (handle == nullptr)
            return;

        entry<int32_t (*)()> ("ACFShutdown") ();
        dlclose (handle);
        handle = nullptr;
    }

    // The caller spells out the signature and nothing checks it against the module, so it must
    // match the export exactly. dlsym gives null for an unknown name.
    template <typename Function>
    static Function entry (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (handle, name));
    }

    static DozaAaxEffectDescription registerPlugin()
    {
        DozaAaxEffectDescription description {};
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return one.
        EXPECT_EQ (entry<int32_t (*) (DozaAaxEffectDescription*)> ("ACFRegisterPlugin") (&description), DOZA_AAX_OK);
        return description;
    }

    // Returns the raw status so that a test can also pass an index that is out of range.
    static int32_t registerComponent (int32_t index, DozaAaxComponentDescription& component)
    {
        return entry<int32_t (*) (int32_t, DozaAaxComponentDescription*)> ("ACFRegisterComponent") (index, &component);
    }

    static int32_t canUnloadNow()
    {
        return entry<int32_t (*)()> ("ACFCanUnloadNow") ();
    }
};

// One instance, prepared at 48 kHz, with its channel buffers.
class AaxInstance : public AaxModule
{
protected:
    // Null until create succeeds; TearDown destroys whatever it holds at the end of the test.
    DozaAaxInstance* instance = nullptr;
    std::vector<std::vector<float>> inputs, outputs;

    void create (uint32_t plugInId, int numInputs, int blockSize)
    {
        // Replaces the pointer without destroying an earlier instance, so a test that calls create
        // repeatedly must destroy the old one first.
        instance = factory->createInstance (plugInId);
        ASSERT_NE (instance, nullptr);
        ASSERT_EQ (factory->prepare (instance, 48000.0), DOZA_AAX_OK);
        resize (numInputs, blockSize);
    }

    // Changes only the test's buffers, not the instance. There are two outputs whatever the input
    // count, as both registered formats end in stereo. Pointers taken from the old vectors are
    // invalid afterwards.
    void resize (int numInputs, int blockSize)
    {
        inputs.assign ((size_t) numInputs, std::vector<float> ((size_t) blockSize, 0.0f));
        outputs.assign (2, std::vector<float> ((size_t) blockSize, 0.0f));
    }

    void TearDown() override
    {
        factory->destroyInstance (instance);
    }

    // Gathers the channel pointers afresh on each call, because resize may have replaced the
    // vectors. The block length is that of the first output, so all channels must be equally long.
    void process (bool masterBypass)
    {
        std::vector<const float*> in;
        std::vector<float*> out;

        for (auto& channel : inputs)
            in.push_back (channel.data());

        for (auto& channel : outputs)
        {
            // A channel that the module forgets to write keeps 0.25 and cannot pass for silence.
            std::fill (channel.begin(), channel.end(), 0.25f); // the host's leftovers
            out.push_back (channel.data());
        }

        factory->process (instance, in.data(), out.data(), (int32_t) outputs[0].size(), masterBypass ? 1 : 0);
    }

    // The size must be asked for first: getChunk is refused until a chunk has been measured.
    std::vector<char> chunk()
    {
        uint32_t size = 0;
        EXPECT_EQ (factory->getChunkSize (instance, DOZA_AAX_STATE_CHUNK, &size), DOZA_AAX_OK);
        std::vector<char> bytes (size);
        uint32_t written = 0;
        EXPECT_EQ (factory->getChunk (instance, DOZA_AAX_STATE_CHUNK, bytes.data(), size, &written), DOZA_AAX_OK);
        EXPECT_EQ (written, size);
        return bytes;
    }

    std::string chunkText()
    {
        const auto bytes = chunk();
        // Nine bytes frame the text: four of tag, four of length and a closing zero. A 20-byte
        // chunk therefore gives 11 characters from offset 8, and one of nine bytes or fewer gives
        // an empty string.
        return bytes.size() > 9 ? std::string (bytes.data() + 8, bytes.size() - 9) : std::string();
    }

    // Builds the frame that chunkText strips. The length counts the XML alone, without the closing
    // zero.
    void restore (const std::string& xml)
    {
        std::vector<char> bytes { 'V', 'C', '2', '!' };
        const auto length = (uint32_t) xml.size();
        // Lowest byte first: a length of 300 (0x012C) is written as 2C 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back (char ((length >> shift) & 0xff));
        bytes.insert (bytes.end(), xml.begin(), xml.end());
        bytes.push_back (0);
        ASSERT_EQ (factory->setChunk (instance, DOZA_AAX_STATE_CHUNK, bytes.data(), (uint32_t) bytes.size()), DOZA_AAX_OK);
    }

    // Finds a parameter by its exact text, id before value, and stod stops at the closing quote. A
    // missing parameter gives NaN, which fails any EXPECT_NEAR.
    static double valueIn (const std::string& text, const std::string& id)
    {
        const auto prefix = "<PARAM id=\"" + id + "\" value=\"";
        const auto start = text.find (prefix);
        return start != std::string::npos ? std::stod (text.substr (start + prefix.size())) : std::nan ("");
    }

    // Sums in double to keep precision over long blocks. The channel must not be empty, as its
    // size is the divisor.
    static double rms (const std::vector<float>& channel)
    {
        double sum = 0.0;
        for (auto sample : channel)
            sum += double (sample) * sample;
        return std::sqrt (sum / double (channel.size()));
    }
};

// Writes noise into the first 64 samples at most and leaves the rest as it was. The seed restarts
// on each call, so every channel gets the same burst.
void fillBurst (std::vector<float>& channel)
{
    uint32_t seed = 7;
    for (size_t i = 0; i < channel.size() && i < 64; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; the result lies from
        // -0.5 up to just below 0.5.
        channel[i] = float (seed >> 8) / float (1u << 24) - 0.5f;
    }
}
} // namespace

TEST_F (AaxModule, ExportsTheSevenEntryPoints)
{
    for (const char* name : { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                              "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" })
        EXPECT_NE (dlsym (handle, name), nullptr) << name;

    uint64_t version = 0;
    EXPECT_EQ (entry<int32_t (*) (uint64_t*)> ("ACFGetSDKVersion") (&version), DOZA_AAX_OK);
    EXPECT_EQ (version, DOZA_AAX_INTERFACE_VERSION);
}

TEST_F (AaxModule, RegistrationDescribesTheReverbEffect)
{
    const auto effect = registerPlugin();

    EXPECT_STREQ (effect.effectId, "com.TOLVEXAUDIO.REDADERO");
    EXPECT_STREQ (effect.manufacturerName, "TOLVEX AUDIO");
    // ASSERT on the counts, since the names below are read by index.
    ASSERT_EQ (effect.numPackageNames, 2);
    EXPECT_STREQ (effect.packageNames[0], "DOZA ZIRO");
    EXPECT_STREQ (effect.packageNames[1], "DOZA ZIRO");
    EXPECT_EQ (effect.packageVersion, 0x10700u);
    ASSERT_EQ (effect.numDisplayNames, 1);
    EXPECT_STREQ (effect.displayNames[0], "DOZA ZIRO");
    EXPECT_EQ (effect.category, 8u) << "AAX's reverb category";
    // Registration leaves no instance behind.
    EXPECT_EQ (canUnloadNow(), DOZA_AAX_OK);
}

TEST_F (AaxModule, OneComponentPerStemFormatPair)
{
    struct Expected { int32_t inputs, outputs; uint32_t native, audioSuite; };
    const Expected expected[] { { 1, 2, monoToStereo, fourCharacters ("jybc") },
                                { 2, 2, stereoToStereo, fourCharacters ("jycc") } };

    ASSERT_EQ (registerPlugin().numComponents, 2);

    for (int32_t index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        DozaAaxComponentDescription component {};
        ASSERT_EQ (registerComponent (index, component), DOZA_AAX_OK);

        EXPECT_EQ (component.inputChannels, expected[index].inputs);
        EXPECT_EQ (component.outputChannels, expected[index].outputs);
        EXPECT_EQ (component.nativePlugInId, expected[index].native);
        EXPECT_EQ (component.audioSuitePlugInId, expected[index].audioSuite);
        EXPECT_EQ (component.manufacturerId, fourCharacters ("Tlvx"));
        EXPECT_EQ (component.productId, fourCharacters ("Doza"));
        EXPECT_EQ (component.canBypass, 1);
        EXPECT_EQ (component.usesOwnGui, 1);
        EXPECT_EQ (component.numMeters, 0);
        EXPECT_EQ (component.hasSideChainInput, 0);
    }

    // The valid indices are 0 and 1, so 2 and -1 test just past either end.
    DozaAaxComponentDescription beyond {};
    EXPECT_EQ (registerComponent (2, beyond), DOZA_AAX_BAD_ARGUMENT);
    EXPECT_EQ (registerComponent (-1, beyond), DOZA_AAX_BAD_ARGUMENT);
}

TEST_F (AaxModule, InstancesExistOnlyForRegisteredPlugInIds)
{
    // The bare base code, with no channel counts added.
    EXPECT_EQ (factory->createInstance (fourCharacters ("jcaa")), nullptr);
    EXPECT_EQ (factory->createInstance (fourCharacters ("jcbb")), nullptr) << "mono to mono";

    for (const auto id : { monoToStereo, stereoToStereo, fourCharacters ("jybc"), fourCharacters ("jycc") })
    {
        auto* instance = factory->createInstance (id);
        EXPECT_NE (instance, nullptr) << id;
        // Expects busy only if an instance was really made, so a failed creation is not reported a
        // second time here.
        EXPECT_EQ (canUnloadNow(), instance != nullptr ? DOZA_AAX_BUSY : DOZA_AAX_OK);
        factory->destroyInstance (instance);
        EXPECT_EQ (canUnloadNow(), DOZA_AAX_OK);
    }
}

TEST_F (AaxInstance, MasterBypassPassesMonoInputToTheFirstOutputAlone)
{
    create (monoToStereo, 1, 512);
    fillBurst (inputs[0]);

    process (true);
    // Compares every sample for equality: bypass must copy the input, not merely come close.
    EXPECT_EQ (outputs[0], inputs[0]);
    EXPECT_EQ (outputs[1], std::vector<float> (512, 0.0f));

    process (false);
    EXPECT_NE (outputs[0], inputs[0]);
    EXPECT_GT (rms (outputs[1]), 1.0e-4) << "the right channel is built from the left input";
}

TEST_F (AaxInstance, EveryStereoStyleReverberates)
{
    create (stereoToStereo, 2, 512);

    for (const char* style : { "0.0", "1.0", "2.0" })
    {
        SCOPED_TRACE (style);
        restore (std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters><PARAM id=\"style\" value=\"")
                 + style + "\"/></Parameters>");

        // The restored style takes over once the running one has faded out, within this block.
        for (auto& channel : inputs)
            std::fill (channel.begin(), channel.end(), 0.0f);
        process (false);

        fillBurst (inputs[0]);
        fillBurst (inputs[1]);
        process (false);

        for (auto& channel : inputs)
            std::fill (channel.begin(), channel.end(), 0.0f);

        // Each call overwrites the outputs, so only the last block is measured. It starts 47 * 512
        // = 24064 samples after the burst, about 0.5 s at 48 kHz, where only a reverb tail can
        // still sound.
        for (int block = 0; block < 47; ++block)
            process (false);

        EXPECT_GT (rms (outputs[0]), 1.0e-4);
        EXPECT_GT (rms (outputs[1]), 1.0e-4);
    }
}

TEST_F (AaxInstance, BlockLongerThanTheMaximumPreparesAgain)
{
    create (stereoToStereo, 2, 1024);
    // Preparing again keeps the restored depth rather than the style's own (Canyon: 0.4).
    restore ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
             "<PARAM id=\"style\" value=\"0.0\"/><PARAM id=\"depth\" value=\"0.8\"/></Parameters>");

    process (false);
    // Checked before the long block too, so that a depth lost in restoring is told apart from one
    // lost in preparing again.
    EXPECT_NEAR (valueIn (chunkText(), "depth"), 0.8, 1.0e-6) << "a block of the prepared maximum";

    resize (2, 2048);
    fillBurst (inputs[0]);
    process (false);
    EXPECT_NEAR (valueIn (chunkText(), "depth"), 0.8, 1.0e-6);
    EXPECT_GT (rms (outputs[0]), 0.0) << "the whole long block is processed";
}

TEST_F (AaxInstance, KeepsItsStateAsTheJuceChunk)
{
    create (monoToStereo, 1, 512);

    const auto bytes = chunk();
    ASSERT_GT (bytes.size(), 9u);
    EXPECT_EQ (std::memcmp (bytes.data(), "VC2!", 4), 0);
    uint32_t length = 0;
    // Reads bytes 7 down to 4, the highest first, to undo the little-endian order.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | uint8_t (bytes[(size_t) 4 + (size_t) i]);
    EXPECT_EQ (length, bytes.size() - 9);
    EXPECT_EQ (bytes.back(), 0);

    const auto text = chunkText();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>", 0), 0u) << text;
    for (const char* id : { "style", "depth", "hue", "expanse", "mix", "infernoDrive" })
        EXPECT_FALSE (std::isnan (valueIn (text, id))) << id;

    restore ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters><PARAM id=\"mix\" value=\"0.25\"/></Parameters>");
    EXPECT_NEAR (valueIn (chunkText(), "mix"), 0.25, 1.0e-6);
}

TEST_F (AaxInstance, RefusesOtherChunksAndShortBuffers)
{
    create (monoToStereo, 1, 512);
    uint32_t size = 0;
    char byte = 0;

    EXPECT_EQ (factory->getChunkSize (instance, fourCharacters ("elsE"), &size), DOZA_AAX_UNKNOWN_CHUNK);
    EXPECT_EQ (factory->setChunk (instance, fourCharacters ("elsE"), &byte, 1), DOZA_AAX_UNKNOWN_CHUNK);
    // Must come before the first successful getChunkSize, or it would test the buffer's size
    // instead.
    EXPECT_EQ (factory->getChunk (instance, DOZA_AAX_STATE_CHUNK, &byte, 1, &size), DOZA_AAX_BAD_ARGUMENT)
        << "no chunk measured yet";

    ASSERT_EQ (factory->getChunkSize (instance, DOZA_AAX_STATE_CHUNK, &size), DOZA_AAX_OK);
    // One byte short, the closest case that must still be refused.
    std::vector<char> tooSmall (size - 1);
    uint32_t written = 0;
    EXPECT_EQ (factory->getChunk (instance, DOZA_AAX_STATE_CHUNK, tooSmall.data(), size - 1, &written),
               DOZA_AAX_CHUNK_TOO_SMALL);
}

TEST_F (AaxInstance, TheCounterSeesTheModulesAllocations)
{
    create (stereoToStereo, 2, 512);
    uint32_t size = 0;
    // Shows that the counter reaches into the loaded module; without this, the zero counts in the
    // next test would prove nothing.
    ScopedAllocationCount count;
    factory->getChunkSize (instance, DOZA_AAX_STATE_CHUNK, &size);
    EXPECT_GT (count.allocations(), 0u);
}

// The host's audio thread in both stem formats: every style in turn, blocks of the lengths AAX
// uses, the master bypass now and then. This interface moves parameters by restoring a chunk,
// which happens between blocks; only process() is counted.
TEST_F (AaxInstance, ProcessingAllocatesAndFreesNothingWhileEveryParameterMoves)
{
    for (const auto& [plugInId, numInputs] : { std::pair { monoToStereo, 1 }, { stereoToStereo, 2 } })
    {
        SCOPED_TRACE (numInputs);
        // On the first pass the instance is still null; on the second this releases the mono one
        // before create replaces it.
        factory->destroyInstance (instance);
        create (plugInId, numInputs, 1024);

        // The pointers are collected once and the factory is called directly, because the process
        // helper builds vectors and its own allocations would be counted.
        std::vector<const float*> in;
        std::vector<float*> out;
        for (auto& channel : inputs)
            in.push_back (channel.data());
        for (auto& channel : outputs)
            out.push_back (channel.data());

        for (int block = 0; block < 240; ++block)
        {
            // Block 25, for example, gets position 0.5, style 1, depth 0 (25 / 7 = 3 is odd),
            // drive 8 and 512 samples. The style changes every 20 blocks, so 240 blocks go through
            // all three four times.
            const auto position = std::to_string (double (block % 50) / 50.0);
            restore ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
                     "<PARAM id=\"style\" value=\"" + std::to_string ((block / 20) % 3) + "\"/>"
                     "<PARAM id=\"depth\" value=\"" + ((block / 7) % 2 == 0 ? position : "0") + "\"/>"
                     "<PARAM id=\"hue\" value=\"" + position + "\"/><PARAM id=\"expanse\" value=\"" + position + "\"/>"
                     "<PARAM id=\"mix\" value=\"" + position + "\"/><PARAM id=\"infernoDrive\" value=\"" + std::to_string (1 + block % 9) + "\"/>"
                     "</Parameters>");
            for (auto& channel : inputs)
                fillBurst (channel);

            // No length may exceed the 1024 samples that the buffers hold.
            const int32_t lengths[] { 1024, 512, 64, 1000 };
            const auto numSamples = lengths[block % 4];
            // Bypasses the last five of every 60 blocks, so bypass ends just as the style returns
            // to 0.
            const auto bypass = block % 60 >= 55 ? 1 : 0;
            std::size_t allocations = 0, frees = 0;
            {
                // The counts are copied out inside the scope and asserted after it, which keeps
                // the test's own work out of them.
                ScopedAllocationCount count;
                factory->process (instance, in.data(), out.data(), numSamples, bypass);
                allocations = count.allocations();
                frees = count.frees();
            }

            ASSERT_EQ (allocations, 0u) << "block " << block;
            ASSERT_EQ (frees, 0u) << "block " << block;
            // Looks at the last sample of this block; beyond numSamples the buffer still holds
            // earlier blocks.
            ASSERT_TRUE (std::isfinite (outputs[0][0]) && std::isfinite (outputs[1][(size_t) numSamples - 1])) << "block " << block;
        }
    }
}
