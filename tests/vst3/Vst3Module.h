#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>

#include <memory>
#include <string>

namespace doza::test
{
// The module built in this tree, loaded as hosts load it: through JUCE's VST 3 hosting.
struct Vst3Host
{
    static juce::File moduleFile();
    static juce::File bundle();

    // Scans the bundle and creates an instance at the given rate and block size.
    static std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);
};

// The module opened directly and entered as a Linux VST 3 host does, for what JUCE's hosting
// API keeps to itself: the factory, the class information and the controller's own answers.
class OpenedModule
{
    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;

public:
    OpenedModule();
    ~OpenedModule();

    void* symbol (const char* name) const;
    Steinberg::IPluginFactory& getFactory() const;

    // An instance of the class with this id, asked for one of its interfaces.
    template <typename Interface>
    Steinberg::IPtr<Interface> create (const Steinberg::TUID classId) const
    {
        Interface* object = nullptr;

        if (factory->createInstance (classId, Interface::iid, reinterpret_cast<void**> (&object)) != Steinberg::kResultOk)
            return {};

        return Steinberg::owned (object);
    }

    JUCE_DECLARE_NON_COPYABLE (OpenedModule)
};

// A fifth of a second of quiet noise through the instance in 512-sample stereo blocks: enough
// for the reverb's output, and so the last block, to carry signal.
void playNoise (juce::AudioPluginInstance& instance);

// The UTF-16 strings of VST 3 as UTF-8.
std::string toUtf8 (const Steinberg::char16* text);
} // namespace doza::test
