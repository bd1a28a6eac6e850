/* The entry points of the AAX stand-in module and the records they fill.

   Avid's AAX SDK is not available on this platform, so the module exports the seven entry
   points an AAX host looks for under signatures of our own. They carry what the plug-in itself
   decides: the effect description made at registration, and instances that process audio under
   the host's master bypass and keep their state as a chunk. */

#ifndef DOZA_AAX_MODULE_H
#define DOZA_AAX_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DOZA_AAX_INTERFACE_VERSION 1u

enum
{
    DOZA_AAX_OK = 0,
    DOZA_AAX_BUSY = 1,          /* instances still exist */
    DOZA_AAX_BAD_ARGUMENT = 2,
    DOZA_AAX_NOT_REGISTERED = 3,
    DOZA_AAX_UNKNOWN_CHUNK = 4,
    DOZA_AAX_CHUNK_TOO_SMALL = 5
};

#define DOZA_AAX_TEXT_CAPACITY 64
#define DOZA_AAX_MAX_NAMES 4
#define DOZA_AAX_MAX_COMPONENTS 8

/* The chunk type under which an instance keeps its state: the four characters 'juce'. */
#define DOZA_AAX_STATE_CHUNK 0x6a756365u

/* One pair of main stem formats that the effect supports. */
typedef struct DozaAaxComponentDescription
{
    uint32_t manufacturerId;
    uint32_t productId;
    uint32_t nativePlugInId;
    uint32_t audioSuitePlugInId;
    int32_t inputChannels;
    int32_t outputChannels;
    int32_t canBypass;
    int32_t usesOwnGui;
    int32_t numMeters;
    int32_t hasSideChainInput;
    int32_t supportsMultiMono;
} DozaAaxComponentDescription;

typedef struct DozaAaxEffectDescription
{
    char effectId[DOZA_AAX_TEXT_CAPACITY];
    char manufacturerName[DOZA_AAX_TEXT_CAPACITY];
    int32_t numPackageNames;
    char packageNames[2][DOZA_AAX_TEXT_CAPACITY];
    uint32_t packageVersion;
    int32_t numDisplayNames;
    char displayNames[DOZA_AAX_MAX_NAMES][DOZA_AAX_TEXT_CAPACITY];
    uint32_t category;
    int32_t numComponents;
} DozaAaxEffectDescription;

typedef struct DozaAaxInstance DozaAaxInstance;

/* What the host does with instances. The message-thread calls are createInstance,
   destroyInstance, prepare and the chunk calls; process runs on the host's audio thread. */
typedef struct DozaAaxClassFactory
{
    /* An instance for the component with this native or AudioSuite plug-in id; null if none. */
    DozaAaxInstance* (*createInstance) (uint32_t plugInId);
    void (*destroyInstance) (DozaAaxInstance*);

    int32_t (*prepare) (DozaAaxInstance*, double sampleRate);

    /* One channel pointer per input and per output channel of the component's stem formats. */
    void (*process) (DozaAaxInstance*, const float* const* inputs, float* const* outputs,
                     int32_t numSamples, int32_t masterBypass);

    int32_t (*getChunkSize) (DozaAaxInstance*, uint32_t chunkType, uint32_t* size);
    /* Hands over the chunk measured by the last getChunkSize. */
    int32_t (*getChunk) (DozaAaxInstance*, uint32_t chunkType, void* data, uint32_t capacity, uint32_t* size);
    int32_t (*setChunk) (DozaAaxInstance*, uint32_t chunkType, const void* data, uint32_t size);
} DozaAaxClassFactory;

#if defined (_WIN32)
 #define DOZA_AAX_EXPORT __declspec (dllexport)
#else
 #define DOZA_AAX_EXPORT __attribute__ ((visibility ("default")))
#endif

/* Creates one temporary processor, describes the effect and deletes the processor again. */
DOZA_AAX_EXPORT int32_t ACFRegisterPlugin (DozaAaxEffectDescription* description);

/* The component at this index of the effect that ACFRegisterPlugin last described. */
DOZA_AAX_EXPORT int32_t ACFRegisterComponent (int32_t index, DozaAaxComponentDescription* component);

DOZA_AAX_EXPORT int32_t ACFGetClassFactory (const DozaAaxClassFactory** factory);

/* DOZA_AAX_OK when no instance exists any more, DOZA_AAX_BUSY otherwise. */
DOZA_AAX_EXPORT int32_t ACFCanUnloadNow (void);

/* Called on the host's main thread, which becomes the plug-in's message thread. */
DOZA_AAX_EXPORT int32_t ACFStartup (void);
DOZA_AAX_EXPORT int32_t ACFShutdown (void);

/* The version of this interface, DOZA_AAX_INTERFACE_VERSION. */
DOZA_AAX_EXPORT int32_t ACFGetSDKVersion (uint64_t* version);

#ifdef __cplusplus
}
#endif

#endif
