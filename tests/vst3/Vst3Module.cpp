/*
 * Gives the tests two ways into the built module: as a JUCE plug-in instance, or as a shared
 * library whose factory is called directly. OpenedModule follows the Linux order of dlopen,
 * ModuleEntry and GetPluginFactory, and undoes it backwards. The helpers at the end feed noise and
 * convert strings.
 */
#include "Vst3Module.h"

#include <dlfcn.h>

namespace doza::test
{
juce::File Vst3Host::moduleFile()
{
    return juce::File (DOZA_VST3_MODULE_FILE);
}

juce::File Vst3Host::bundle()
{
    // <bundle>/Contents/x86_64-linux/<module>
    return moduleFile().getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> Vst3Host::createInstance (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());

    // An empty scan gives null, as does a failed creation, so callers check the pointer.
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
    return instance;
}

// RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test; RTLD_LOCAL
// keeps the module's symbols out of later lookups by other libraries.
OpenedModule::OpenedModule()
    : handle (dlopen (Vst3Host::moduleFile().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
{
    if (handle == nullptr)
        return;

    using ModuleEntry = bool (*) (void*);
    using GetPluginFactory = Steinberg::IPluginFactory* (*)();

    auto entry = reinterpret_cast<ModuleEntry> (symbol ("ModuleEntry"));
    entered = entry != nullptr && entry (handle);

    if (! entered)
        return;

    // owned() takes over the reference that the call returns without adding another.
    if (auto getFactory = reinterpret_cast<GetPluginFactory> (symbol ("GetPluginFactory")))
        factory = Steinberg::owned (getFactory());
}

OpenedModule::~OpenedModule()
{
    if (handle == nullptr)
        return;

    // Released by hand, because the member's own destructor would run after dlclose and call into
    // unloaded code.
    factory = nullptr;

    using ModuleExit = bool (*)();

    if (auto exit = reinterpret_cast<ModuleExit> (symbol ("ModuleExit")); entered && exit != nullptr)
        exit();

    dlclose (handle);
}

void* OpenedModule::symbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}

Steinberg::IPluginFactory& OpenedModule::getFactory() const
{
    // Null after a failed load, a refused entry or a missing GetPluginFactory; throwing ends the
    // test with a message.
    if (factory == nullptr)
        throw std::runtime_error ("the module gave no factory");

    return *factory;
}

void playNoise (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);

    for (int block = 0; block < 20; ++block)
    {
        // Refilled for each block, since processBlock leaves its output in the same buffer. The
        // fixed seed repeats the same noise, between -0.1 and 0.1, on every run.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 0.2f - 0.1f);

        instance.processBlock (buffer, midi);
    }
}

std::string toUtf8 (const Steinberg::char16* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))).toStdString();
}
} // namespace doza::test
