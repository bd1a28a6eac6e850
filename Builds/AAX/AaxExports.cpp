// The module's entry points: registration, the class factory and the module's lifetime.

#include "DozaAaxModule.h"

#include "AaxInstance.h"
#include "AaxRegistration.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <optional>

// Lets a host reach the plug-in through plain C calls: the exported functions describe the effect
// and give out a table of functions, and that table creates and drives instances. A handle owns
// its AaxInstance, and the functions that take a handle check it for null before they pass work
// on. ACFRegisterPlugin has to come before ACFRegisterComponent, which reads the description
// stored by it. Creation and destruction keep the count of live handles from which ACFCanUnloadNow
// answers.
struct DozaAaxInstance
{
    std::unique_ptr<doza::aax::AaxInstance> instance;
};

namespace
{
std::optional<juce::ScopedJuceInitialiser_GUI> juceLibrary;
std::optional<doza::aax::AaxRegistration> lastRegistration;
std::atomic<int> liveInstances { 0 };

DozaAaxInstance* createInstance (uint32_t plugInId)
{
    auto instance = doza::aax::AaxInstance::create (plugInId);

    if (instance == nullptr)
        return nullptr;

    ++liveInstances;
    return new DozaAaxInstance { std::move (instance) };
}

void destroyInstance (DozaAaxInstance* handle)
{
    if (handle == nullptr)
        return;

    // The count drops only after the destructor has run, so ACFCanUnloadNow does not report
    // DOZA_AAX_OK while an instance is still being torn down.
    delete handle;
    --liveInstances;
}

int32_t prepare (DozaAaxInstance* handle, double sampleRate)
{
    // The negated comparison also turns away NaN, which a test for sampleRate <= 0.0 would let
    // through.
    if (handle == nullptr || ! (sampleRate > 0.0))
        return DOZA_AAX_BAD_ARGUMENT;

    handle->instance->prepare (sampleRate);
    return DOZA_AAX_OK;
}

void process (DozaAaxInstance* handle, const float* const* inputs, float* const* outputs,
              int32_t numSamples, int32_t masterBypass)
{
    if (handle != nullptr && numSamples > 0)
        handle->instance->process (inputs, outputs, numSamples, masterBypass != 0);
}

int32_t getChunkSize (DozaAaxInstance* handle, uint32_t chunkType, uint32_t* size)
{
    if (handle == nullptr || size == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    if (chunkType != DOZA_AAX_STATE_CHUNK)
        return DOZA_AAX_UNKNOWN_CHUNK;

    *size = handle->instance->measureChunk();
    return DOZA_AAX_OK;
}

int32_t getChunk (DozaAaxInstance* handle, uint32_t chunkType, void* data, uint32_t capacity, uint32_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    if (chunkType != DOZA_AAX_STATE_CHUNK)
        return DOZA_AAX_UNKNOWN_CHUNK;

    // Taking the chunk uses up the measurement, even if the capacity check below then fails: the
    // next getChunk needs a new getChunkSize first.
    const auto* chunk = handle->instance->takeMeasuredChunk();

    if (chunk == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    if (chunk->getSize() > capacity)
        return DOZA_AAX_CHUNK_TOO_SMALL;

    std::memcpy (data, chunk->getData(), chunk->getSize());
    *size = static_cast<uint32_t> (chunk->getSize());
    return DOZA_AAX_OK;
}

int32_t setChunk (DozaAaxInstance* handle, uint32_t chunkType, const void* data, uint32_t size)
{
    // Null data is accepted with size 0. restoreChunk takes an int, so a size that an int cannot
    // hold is refused before the cast below.
    if (handle == nullptr || (data == nullptr && size > 0)
        || size > static_cast<uint32_t> (std::numeric_limits<int>::max()))
        return DOZA_AAX_BAD_ARGUMENT;

    if (chunkType != DOZA_AAX_STATE_CHUNK)
        return DOZA_AAX_UNKNOWN_CHUNK;

    handle->instance->restoreChunk (data, static_cast<int> (size));
    return DOZA_AAX_OK;
}

const DozaAaxClassFactory classFactory { createInstance, destroyInstance, prepare, process,
                                         getChunkSize, getChunk, setChunk };
} // namespace

extern "C" {

int32_t ACFRegisterPlugin (DozaAaxEffectDescription* description)
{
    if (description == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    // Declared before the processor and so destroyed after it: JUCE stays up for the processor's
    // whole life, even if ACFStartup has not been called.
    const juce::ScopedJuceInitialiser_GUI juceLibraryForRegistration;
    const auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);

    lastRegistration = doza::aax::AaxRegistration::describe (*processor);
    *description = lastRegistration->effect;
    return DOZA_AAX_OK;
}

int32_t ACFRegisterComponent (int32_t index, DozaAaxComponentDescription* component)
{
    if (component == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    if (! lastRegistration.has_value())
        return DOZA_AAX_NOT_REGISTERED;

    // The limit is the number of components filled in, not the array's size; entries past it are
    // still zeroed.
    if (index < 0 || index >= lastRegistration->effect.numComponents)
        return DOZA_AAX_BAD_ARGUMENT;

    *component = lastRegistration->components[(size_t) index];
    return DOZA_AAX_OK;
}

int32_t ACFGetClassFactory (const DozaAaxClassFactory** factory)
{
    if (factory == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    *factory = &classFactory;
    return DOZA_AAX_OK;
}

int32_t ACFCanUnloadNow (void)
{
    return liveInstances.load() == 0 ? DOZA_AAX_OK : DOZA_AAX_BUSY;
}

int32_t ACFStartup (void)
{
    // Startups are not counted: a repeated call keeps the one initialiser, and a single
    // ACFShutdown releases it.
    if (! juceLibrary.has_value())
        juceLibrary.emplace();

    return DOZA_AAX_OK;
}

int32_t ACFShutdown (void)
{
    // Each instance holds an initialiser of its own, so JUCE itself stays up until the last of
    // them is gone too.
    juceLibrary.reset();
    return DOZA_AAX_OK;
}

int32_t ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return DOZA_AAX_BAD_ARGUMENT;

    *version = DOZA_AAX_INTERFACE_VERSION;
    return DOZA_AAX_OK;
}

} // extern "C"
