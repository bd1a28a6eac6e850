/*
 * Tests what the VST 3 component saves and restores, with plug-in instances made by
 * Vst3Host::createInstance. Two routes are used: the host's getStateInformation and
 * setStateInformation carry a whole saved project, while componentState and restoreComponentState
 * talk to the component directly through Steinberg memory streams. storedValue builds on
 * componentState and reports the component's own value instead of the host's copy. The usual
 * sequence is to move parameters off their defaults, save or restore, then compare.
 */
#include "Vst3Module.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace doza::test
{
namespace
{
// The offset isn't checked here, so callers must first make sure that offset + 4 lies within the
// block.
std::uint32_t readLittleEndian32 (const juce::MemoryBlock& bytes, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + offset);
}

std::int64_t readLittleEndian64 (const juce::MemoryBlock& bytes, size_t offset)
{
    return static_cast<std::int64_t> (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + offset));
}

// JUCE hands out the VST 3 interface only through a visitor, which getExtensions calls before it
// returns. The result is null if visitVST3Client is never called. No reference is added, so the
// pointer must not be released or kept beyond the plugin's life.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;

        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }
    };

    ComponentFinder finder;
    plugin.getExtensions (finder);
    return finder.component;
}

// What the component writes into the host's stream.
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    auto* component = componentOf (plugin);
    Steinberg::MemoryStream stream;

    // Failure becomes an empty block, which is why callers check the size before they read at
    // fixed offsets.
    if (component == nullptr || component->getState (&stream) != Steinberg::kResultOk)
        return {};

    // The block copies the bytes, because the stream and its buffer end with this function.
    return { stream.getData(), static_cast<size_t> (stream.getSize()) };
}

// Hands the component a stream holding the parameter block alone, as a host restoring a project
// whose state came from elsewhere does.
void restoreComponentState (juce::AudioPluginInstance& plugin, const std::string& xml)
{
    juce::MemoryOutputStream block;
    block.write ("VC2!", 4);
    // writeInt is little-endian, and the length leaves out the closing 0 byte: 100 bytes of XML
    // make a block of 4 + 4 + 100 + 1 = 109.
    block.writeInt (static_cast<int> (xml.size()));
    block.write (xml.data(), xml.size());
    block.writeByte (0);

    Steinberg::MemoryStream stream;
    Steinberg::int32 written = 0;
    stream.write (const_cast<void*> (block.getData()), static_cast<Steinberg::int32> (block.getDataSize()), &written);
    // Writing leaves the position at the end; without the rewind setState would find nothing to
    // read.
    stream.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);

    if (auto* component = componentOf (plugin))
        component->setState (&stream);
}

// A parameter's value as the component holds it, read from the parameter block of its state.
double storedValue (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto state = componentState (plugin);
    // Nine bytes are the smallest block: marker, length and closing 0 around an empty text. The
    // tests expect no negative value, so -1.0 makes their comparison fail when the state or the
    // parameter can't be read.
    if (state.getSize() < 9)
        return -1.0;
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (state.getData()) + 8),
                             readLittleEndian32 (state, 4));
    if (const auto xml = juce::parseXML (text))
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return param->getDoubleAttribute ("value", -1.0);
    return -1.0;
}
} // namespace

TEST (Vst3State, StreamHoldsTheParameterBlockThenJucesPrivateData)
{
    auto plugin = Vst3Host::createInstance();
    ASSERT_NE (plugin, nullptr);
    const auto state = componentState (*plugin);
    ASSERT_GT (state.getSize(), 9u);

    // The parameter block: "VC2!", the text's length, the XML text, a 0 byte.
    EXPECT_EQ (std::memcmp (state.getData(), "VC2!", 4), 0);
    const auto textLength = readLittleEndian32 (state, 4);
    // Widened to size_t before the sum, so that with 64-bit sizes a corrupt length near the 32-bit
    // limit can't wrap round and pass the check below.
    const auto blockSize = size_t { textLength } + 9;
    ASSERT_LE (blockSize, state.getSize());
    EXPECT_EQ (state[(int) blockSize - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (state.getData()) + 8), textLength);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>")) << text;
    for (const char* id : { "style", "depth", "hue", "expanse", "mix", "infernoDrive" })
        EXPECT_TRUE (text.contains ("<PARAM id=\"" + juce::String (id) + "\"")) << id;

    // JUCE's private data: 8 zero bytes, its value tree, the tree's size, the marker.
    const juce::String marker ("JUCEPrivateData");
    // The private data is located from the end of the stream: the marker's 15 characters come last
    // and the tree's size sits in the 8 bytes before them.
    const auto markerOffset = state.getSize() - (size_t) marker.length();
    // Room for the 8 zero bytes, the 8-byte size and a tree that isn't empty. It also keeps the
    // read at markerOffset - 8 inside the private data.
    ASSERT_GT (markerOffset, blockSize + 16);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (state.getData()) + markerOffset),
                             (size_t) marker.length()), marker);
    EXPECT_EQ (readLittleEndian64 (state, blockSize), 0);

    const auto treeSize = readLittleEndian64 (state, markerOffset - 8);
    // The sections must meet without gaps. With a 400-byte text and a 50-byte tree, the block ends
    // at 409, the tree runs from 417 to 467, and the marker starts at 475.
    EXPECT_EQ (blockSize + 8 + (size_t) treeSize + 8, markerOffset);
    const auto privateData = juce::ValueTree::readFromData (static_cast<const char*> (state.getData()) + blockSize + 8,
                                                            (size_t) treeSize);
    EXPECT_EQ (privateData.getType().toString(), marker);
    // The fallback is true, so a missing property fails as well as a bypass that is switched on.
    EXPECT_FALSE (static_cast<bool> (privateData.getProperty ("Bypass", true)));
}

TEST (Vst3State, RoundTripThroughTheHostRestoresEveryParameter)
{
    // Values on each parameter's grid, none of them a default.
    struct Setting { const char* name; float normalised; };
    const Setting settings[] { { "Style", 1.0f }, { "Immerse", 0.8f }, { "Hue", 0.3f }, { "Expanse", 0.7f },
                               { "Mix", 0.25f }, { "Inferno Drive", 0.5f }, { "Bypass", 1.0f } };

    juce::MemoryBlock saved;
    {
        // The inner scope destroys this instance before the second is created, leaving the saved
        // bytes as the only link between them.
        auto original = Vst3Host::createInstance();
        ASSERT_NE (original, nullptr);
        ASSERT_EQ (original->getParameters().size(), 7);

        for (int i = 0; i < 7; ++i)
        {
            auto* parameter = original->getParameters()[i];
            // Settings are matched to parameters by position, so a changed order stops the test
            // here instead of comparing the wrong pairs.
            ASSERT_EQ (parameter->getName (64), settings[i].name);
            parameter->setValueNotifyingHost (settings[i].normalised);
        }

        original->getStateInformation (saved);
    }

    auto restored = Vst3Host::createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), settings[i].normalised, 1.0e-4f) << settings[i].name;
}
// A reopened project: the host restores the state, then activates the plug-in, and may activate it
// again at another rate. Immerse, Hue and Expanse keep the saved values throughout.
TEST (Vst3State, PreparingAfterARestoreKeepsTheSavedValues)
{
    struct Setting { int index; const char* id; float normalised; };
    // The index is the position in the host's list and the id is the name in the XML. The stored
    // value is compared directly with the normalised one, so an entry added here needs a stored
    // range of 0 to 1.
    const Setting settings[] { { 1, "depth", 0.8f }, { 2, "hue", 0.9f }, { 3, "expanse", 0.8f } };

    juce::MemoryBlock saved;
    {
        auto original = Vst3Host::createInstance();
        ASSERT_NE (original, nullptr);
        for (const auto& setting : settings)
            original->getParameters()[setting.index]->setValueNotifyingHost (setting.normalised);
        original->getStateInformation (saved);
    }

    auto restored = Vst3Host::createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    for (const auto rate : { 48000.0, 96000.0 })
    {
        restored->prepareToPlay (rate, 512);
        restored->releaseResources();
        for (const auto& setting : settings)
            EXPECT_NEAR (storedValue (*restored, setting.id), setting.normalised, 1.0e-4) << setting.id << " at " << rate;
    }
}

TEST (Vst3State, NonFiniteStoredValuesRestoreTheDefaults)
{
    auto plugin = Vst3Host::createInstance();
    ASSERT_NE (plugin, nullptr);
    // Moved away from the defaults first, so that a restore which ignored the block would be
    // noticed. Bypass, at index 6, is left alone because it is not in the block built below.
    for (int index = 0; index < 6; ++index)
        plugin->getParameters()[index]->setValueNotifyingHost (0.75f);

    struct Stored { const char* id; double defaultValue; };
    // Defaults are in stored units, not normalised ones, as infernoDrive's 7.2 shows.
    const Stored parameters[] { { "style", 0.0 }, { "depth", 0.4 }, { "hue", 0.5 },
                                { "expanse", 0.24 }, { "mix", 1.0 }, { "infernoDrive", 7.2 } };

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>";
    for (const auto& parameter : parameters)
        xml += "<PARAM id=\"" + std::string (parameter.id) + "\" value=\"nan\"/>";
    restoreComponentState (*plugin, xml + "</Parameters>");

    // A NaN left in the component fails too, since no comparison with NaN holds.
    for (const auto& parameter : parameters)
        EXPECT_NEAR (storedValue (*plugin, parameter.id), parameter.defaultValue, 1.0e-4) << parameter.id;
}

// JUCE's parser would recurse 100 000 levels deep while the host loads the project.
TEST (Vst3State, ADeeplyNestedBlockChangesNothing)
{
    auto plugin = Vst3Host::createInstance();
    ASSERT_NE (plugin, nullptr);
    // The three outcomes stay apart: 0.3 means untouched, 0.8 means the block was applied, 1.0
    // means mix fell back to its default.
    plugin->getParameters()[4]->setValueNotifyingHost (0.3f);

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters><PARAM id=\"mix\" value=\"0.8\"/>";
    // The tags are balanced, so the text is well-formed and only its depth is unusual. At 7 bytes
    // a level it adds 700 000 bytes.
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    for (int i = 0; i < 100000; ++i)
        xml += "</a>";
    restoreComponentState (*plugin, xml + "</Parameters>");

    EXPECT_NEAR (storedValue (*plugin, "mix"), 0.3, 1.0e-4);
}
} // namespace doza::test
