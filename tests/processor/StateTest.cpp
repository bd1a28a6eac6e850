/*
 * Checks the state block that a host stores: its byte layout, the round trip of all six
 * parameters, and the effect of blocks that are malformed, incomplete, oversized or nested too
 * deeply. Most tests build XML with parametersXml, wrap it with makeBlock, restore it and read the
 * parameters back through rawValue. Where a block may be refused or may fall back to defaults,
 * known other values are set first, since on a new processor both outcomes would look alike. The
 * last test adds audio processing, to show when a restored style takes effect.
 */
#include "ProcessorProbe.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

using namespace testing_support;

namespace
{
// The order here fixes the order inside Values. valuesOf indexes this list by the size of Values,
// so a new parameter needs both to grow together.
constexpr const char* allIds[] = { ParameterIds::style, ParameterIds::depth, ParameterIds::hue,
                                   ParameterIds::expanse, ParameterIds::mix, ParameterIds::infernoDrive };

using Values = std::array<float, 6>;

Values valuesOf (REDADEROAudioProcessor& processor)
{
    // Holds raw values in own units. Snapshots are compared with ==, so a restore has to bring
    // back the very same floats, not merely close ones.
    Values values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rawValue (processor, allIds[i]);
    return values;
}

// A state block as hosts store it: magic, length, text, 0 byte; the length can be forced.
juce::MemoryBlock makeBlock (const std::string& xml, std::int64_t lengthField = -1, bool terminate = true,
                             std::uint32_t magic = 0x21324356)
{
    // writeInt stores the low byte first, so the default magic 0x21324356 comes out as 56 43 32
    // 21.
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    // A negative lengthField selects the true text size, which leaves out the zero byte. The
    // parameter has 64 bits so that 0x80000000 is still positive here and gets written as given,
    // instead of being taken for "use the true size".
    out.writeInt (static_cast<int> (lengthField < 0 ? static_cast<std::int64_t> (xml.size()) : lengthField));
    out.write (xml.data(), xml.size());
    if (terminate)
        out.writeByte (0);
    return out.getMemoryBlock();
}

std::string parametersXml (const std::string& root, const std::string& children)
{
    // The children go in unescaped, so broken or unusual markup reaches the processor exactly as a
    // test wrote it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + children + "</" + root + ">";
}

// Each value differs from its parameter's default, and all but mix differ from setNonDefaults too,
// so a block that was read shows in the values.
const std::string allSix = "<PARAM id=\"style\" value=\"1.0\"/><PARAM id=\"depth\" value=\"0.2\"/>"
                           "<PARAM id=\"hue\" value=\"0.7\"/><PARAM id=\"expanse\" value=\"0.6\"/>"
                           "<PARAM id=\"mix\" value=\"0.3\"/><PARAM id=\"infernoDrive\" value=\"2.5\"/>";

std::string textOf (const juce::MemoryBlock& block)
{
    // Skips the 8 header bytes and drops the final zero byte, 9 in total. The block must hold at
    // least 9 bytes, or the unsigned subtraction wraps round to a huge length.
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

class State : public ::testing::Test
{
protected:
    // Comes before the processor so that JUCE is initialised first and shut down last.
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;

    juce::MemoryBlock save() { return state_blocks::save (processor); }
    void restore (const juce::MemoryBlock& block) { state_blocks::restore (processor, block); }

    void setNonDefaults()
    {
        // None of these is a default, so a later return to the defaults is visible in every
        // parameter.
        setParameter (processor, ParameterIds::style, 2.0f);
        setParameter (processor, ParameterIds::depth, 0.8f);
        setParameter (processor, ParameterIds::hue, 0.1f);
        setParameter (processor, ParameterIds::expanse, 0.9f);
        setParameter (processor, ParameterIds::mix, 0.3f);
        setParameter (processor, ParameterIds::infernoDrive, 3.25f);
    }
};

TEST_F (State, TheBlockIsMagicLengthOneLineOfXmlAndAZeroByte)
{
    // Starts with 26 bytes of other content: saving has to replace it, as appending would leave an
    // "s" where the magic is expected.
    juce::MemoryBlock block ("stale content that must go", 26);
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    // More than 9 bytes means header, zero byte and some text, which the indexing and textOf below
    // rely on.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // Put together byte by byte, low byte first, so the check does not depend on the machine's
    // byte order: 2C 01 00 00 would give 300.
    const auto length = static_cast<std::uint32_t> (bytes[4]) | static_cast<std::uint32_t> (bytes[5]) << 8
                      | static_cast<std::uint32_t> (bytes[6]) << 16 | static_cast<std::uint32_t> (bytes[7]) << 24;
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>", 0), 0u) << text;
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.substr (text.size() - 13), "</Parameters>");
    EXPECT_EQ (text.find ('\0'), std::string::npos);

    // The depth is the float one step below 0.4f, written with enough digits to keep it exact.
    // Rounding it to "0.4" would restore a slightly different float.
    const char* elements[] = {
        "<PARAM id=\"style\" value=\"0.0\"/>", "<PARAM id=\"depth\" value=\"0.3999999761581421\"/>",
        "<PARAM id=\"hue\" value=\"0.5\"/>", "<PARAM id=\"mix\" value=\"1.0\"/>",
    };
    for (const auto* element : elements)
        EXPECT_NE (text.find (element), std::string::npos) << element << " in " << text;

    // Expanse and the drive are missing from the list above, so this loop is what shows that they
    // are saved at all.
    for (const auto* id : allIds)
        EXPECT_NE (text.find (std::string ("<PARAM id=\"") + id + "\""), std::string::npos) << id;
}

TEST_F (State, SavingAndRestoringKeepsEveryParameter)
{
    setNonDefaults();
    const auto saved = save();
    const auto values = valuesOf (processor);

    // A second processor starts from the defaults, so equal values can only have come from the
    // block.
    REDADEROAudioProcessor other;
    other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (valuesOf (other), values);

    restore (saved);
    EXPECT_EQ (valuesOf (processor), values);
    // Saving what was just restored gives the same bytes, so repeated saving and loading does not
    // drift.
    EXPECT_EQ (save(), saved);
}

struct MalformedCase
{
    const char* what;
    juce::MemoryBlock block;
};

TEST_F (State, AMalformedBlockChangesNothing)
{
    const auto good = parametersXml ("Parameters", allSix);
    // Each row spoils one thing in a block that is otherwise readable where possible: "root State"
    // carries six valid values and fails by its name alone, and "length 0" still has its full text
    // behind the header.
    const MalformedCase cases[] = {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (makeBlock (good).getData(), 8) },
        { "other magic", makeBlock (good, -1, true, 0x21324357) },
        { "length 0", makeBlock (good, 0) },
        { "length with its top bit set", makeBlock (good, 0x80000000LL) },
        { "root State", makeBlock (parametersXml ("State", allSix)) },
        { "not XML", makeBlock ("this is not xml at all") },
        { "truncated XML", makeBlock (good.substr (0, good.size() / 2)) },
        // Read from the first, saved from the last: the saved state would not be the one in force.
        { "a value given twice", makeBlock (parametersXml ("Parameters", "<PARAM id=\"mix\" value=\"0.1\" value=\"0.9\"/>")) },
        { "a value given again as base64", makeBlock (parametersXml ("Parameters", "<PARAM id=\"mix\" value=\"0.1\" base64:value=\""
                                                                     + juce::MemoryBlock ("0.9", 3).toBase64Encoding().toStdString() + "\"/>")) },
    };

    setNonDefaults();
    const auto before = valuesOf (processor);
    // The saved block is compared as well as the values, because the stored tree can change, in
    // its root name or in unknown elements, without moving a parameter.
    const auto savedBefore = save();

    for (const auto& c : cases)
    {
        // The processor is not reset between rows, so a row that did change something would make
        // later rows fail too; the first failure is the one to look at.
        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));
        EXPECT_EQ (valuesOf (processor), before) << c.what;
        EXPECT_EQ (save(), savedBefore) << c.what;
    }
}

TEST_F (State, AcceptsTheRootInAnyLetterCaseAndWritesItBackAsStored)
{
    restore (makeBlock (parametersXml ("PARAMETERS", allSix)));
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::style), 1.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::mix), 0.3f);
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::infernoDrive), 2.5f);
    // The root's spelling comes back from the loaded state, not from a fixed name used when
    // saving.
    EXPECT_NE (textOf (save()).find ("<PARAMETERS>"), std::string::npos);
}

TEST_F (State, AcceptsALengthBeyondTheBlockAndNoTerminatingZero)
{
    const auto xml = parametersXml ("Parameters", allSix);
    // The length field claims 100 bytes more than there are, so reading has to stop at the end of
    // the block. Hue moving from its default 0.5 to 0.7 shows that the text was still read.
    restore (makeBlock (xml, static_cast<std::int64_t> (xml.size()) + 100, false));
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::hue), 0.7f);
}

struct ValueCase
{
    const char* what;
    std::string children;
    const char* id;
    float expected;
};

TEST_F (State, MissingValuesTakeTheDefaultAndStrayOnesAreClampedAndSnapped)
{
    // Out of range values go to the nearest end, so 1.7 becomes 1.0 and -3 becomes 0.0. A drive of
    // 7.23 lies between the steps 7.20 and 7.25 and takes the nearer one, 7.25.
    const ValueCase cases[] = {
        { "no mix element", "<PARAM id=\"style\" value=\"1.0\"/>", ParameterIds::mix, 1.0f },
        { "mix without a value", "<PARAM id=\"mix\"/>", ParameterIds::mix, 1.0f },
        { "depth above the range", "<PARAM id=\"depth\" value=\"1.7\"/>", ParameterIds::depth, 1.0f },
        { "drive off the grid", "<PARAM id=\"infernoDrive\" value=\"7.23\"/>", ParameterIds::infernoDrive, 7.25f },
        { "expanse below the range", "<PARAM id=\"expanse\" value=\"-3\"/>", ParameterIds::expanse, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Repeated for each row so that an expected default cannot be a leftover: mix stands at
        // 0.3 before the rows that expect 1.0.
        setNonDefaults();
        restore (makeBlock (parametersXml ("Parameters", c.children)));
        EXPECT_FLOAT_EQ (rawValue (processor, c.id), c.expected) << c.what;
    }
}

TEST_F (State, NonFiniteValuesRestoreTheDefaults)
{
    setNonDefaults();
    restore (makeBlock (parametersXml ("Parameters", "<PARAM id=\"style\" value=\"nan\"/><PARAM id=\"depth\" value=\"NaN\"/>"
                                                     "<PARAM id=\"hue\" value=\"inf\"/><PARAM id=\"expanse\" value=\"-inf\"/>"
                                                     "<PARAM id=\"mix\" value=\" nan\"/><PARAM id=\"infernoDrive\" value=\"1e9999999999\"/>")));

    REDADEROAudioProcessor fresh;
    EXPECT_EQ (valuesOf (processor), valuesOf (fresh));
    // The overflowing number counts as not finite and gives the default 7.2, not the top of the
    // range at 10.
    EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::infernoDrive), 7.2f);
    const auto text = juce::String (textOf (save()));
    // The second search includes the closing quote because the ID infernoDrive itself contains
    // "inf".
    EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf\"")) << text;
}

// Without the screen JUCE's parser recurses once per level and overflows the stack on the first
// case. Each block holds a mix value that would be restored if the block were read.
TEST_F (State, AHugeDeepOrUnusualBlockIsRefusedBeforeParsing)
{
    const std::string mix = "<PARAM id=\"mix\" value=\"0.3\"/>";
    // The root element counts as a level, so nested (7, ...) makes a document 8 levels deep. With
    // "<a>" and "</a>" a level costs 7 bytes, hence 700 KB for 100 000 of them.
    const auto nested = [] (int levels, const std::string& open, const std::string& close)
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    // A block of exactly the given size: the mix element, then spaces, inside the root.
    const auto blockOfSize = [&] (size_t size)
    {
        const auto bare = parametersXml ("Parameters", mix);
        // The 9 bytes are the header and the zero byte. The size must be at least 9 plus the bare
        // text, or the subtraction wraps.
        const auto padding = std::string (size - 9 - bare.size(), ' ');
        return makeBlock (parametersXml ("Parameters", mix + padding));
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        bool restored;
    };
    // The limits are tested from both sides: 8 levels and 65536 bytes are read, 9 levels and 65537
    // bytes are not. Markup inside quotes, comments or CDATA must not disturb the level count. In
    // the last row "&#51;" is the character 3, so mix reads 0.3.
    const Case cases[] = {
        { "100 000 nested elements, 700 KB", makeBlock (parametersXml ("Parameters", mix + nested (100000, "<a>", "</a>"))), false },
        { "100 levels in 1 KB", makeBlock (parametersXml ("Parameters", mix + nested (100, "<a>", "</a>"))), false },
        { "8 levels", makeBlock (parametersXml ("Parameters", mix + nested (7, "<a>", "</a>"))), true },
        { "9 levels", makeBlock (parametersXml ("Parameters", mix + nested (8, "<a>", "</a>"))), false },
        { "8 levels of empty tags", makeBlock (parametersXml ("Parameters", mix + nested (7, "<a x='1'>", "</a>") + "<b/>")), true },
        { "9 levels behind quoted \"/>\"", makeBlock (parametersXml ("Parameters", mix + nested (8, "<a v=\"/>\">", "</a>"))), false },
        { "9 levels behind a comment that \"-->\" does not close at once",
          makeBlock (parametersXml ("Parameters", mix + "<!--></Parameters>-->" + nested (8, "<a>", "</a>"))), false },
        { "64 KiB", blockOfSize (64 * 1024), true },
        { "64 KiB and a byte", blockOfSize (64 * 1024 + 1), false },
        { "a document type", makeBlock ("<?xml version=\"1.0\"?><!DOCTYPE Parameters [<!ENTITY e \"0.3\">]>"
                                        "<Parameters><PARAM id=\"mix\" value=\"&e;\"/></Parameters>"), false },
        { "invalid UTF-8", makeBlock (parametersXml ("Parameters", mix + "<PARAM id=\"\xff\xfe\"/>")), false },
        { "a comment, CDATA and entities", makeBlock (parametersXml ("Parameters", "<!-- kept --><![CDATA[<a><a>]]>"
                                                                     "<PARAM id=\"mix\" value=\"0.&#51;\"/>")), true },
    };

    for (const auto& c : cases)
    {
        // Put back before each row, so 0.8 afterwards means refused and 0.3 means read, whatever
        // the row before did.
        setParameter (processor, ParameterIds::mix, 0.8f);
        restore (c.block);
        EXPECT_FLOAT_EQ (rawValue (processor, ParameterIds::mix), c.restored ? 0.3f : 0.8f) << c.what;
    }
}

TEST_F (State, AnUnknownElementChangesNoParameterAndIsWrittenBack)
{
    const std::string stray = "<PARAM id=\"predelay\" value=\"0.25\"/>";
    restore (makeBlock (parametersXml ("Parameters", allSix + stray)));
    const auto values = valuesOf (processor);

    restore (makeBlock (parametersXml ("Parameters", allSix)));
    EXPECT_EQ (valuesOf (processor), values);

    // Loaded once more because the block restored just before had no stray element to write back.
    restore (makeBlock (parametersXml ("Parameters", allSix + stray)));
    EXPECT_NE (textOf (save()).find (stray), std::string::npos);
}

TEST_F (State, ARestoredStyleTakesEffectAtTheNextBlock)
{
    prepare (processor);
    feedNoise (processor, 20);
    ASSERT_EQ (ProcessorProbe (processor).currentStyle(), 0);

    // Only the saved block keeps style 2: the parameter returns to 0 before the restore, and no
    // audio is processed in between.
    setParameter (processor, ParameterIds::style, 2.0f);
    const auto inferno = save();
    setParameter (processor, ParameterIds::style, 0.0f);
    restore (inferno);
    EXPECT_EQ (ProcessorProbe (processor).currentStyle(), 0) << "restoring applies nothing itself";

    // The input is silent, so any sound the engine gives afterwards would be left over from the
    // noise fed in Canyon.
    auto silence = makeSilence (2, blockSize);
    process (processor, silence);
    ProcessorProbe probe (processor);
    EXPECT_EQ (probe.currentStyle(), 2);
    // Comes last because this probe runs the engine and so changes the state it examines.
    EXPECT_FALSE (probe.engineRingsOn()) << "the switch to Inferno cut the Canyon tail";
}
} // namespace
