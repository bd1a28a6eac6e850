/*
 * Checks the Linux module from the outside: its exported symbols, what its factory says about the
 * maker and the two classes, and the buses and sample sizes of the component. Every test opens and
 * closes a module of its own. Class ids are compared as raw bytes, with idOf copying one out of
 * the SDK's type and asTuid passing one in. Objects made from the factory are declared after the
 * module, so they are released before it closes.
 */
#include "Vst3Module.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace doza::test
{
namespace
{
using ClassId = std::array<unsigned char, 16>;

// Linux's VST 3 SDK stores a class id in its non-COM layout: the four words big-endian, one after
// the other (Windows stores words 0 and 1 in COM's little-endian halves instead).
constexpr ClassId componentId { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'T', 'l', 'v', 'x', 'D', 'o', 'z', 'a' };
constexpr ClassId controllerId { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'T', 'l', 'v', 'x', 'D', 'o', 'z', 'a' };
constexpr ClassId processorInterfaceId { 0x01, 0x01, 0xAB, 0xAB, 0xAB, 0xCD, 0xEF, 0x01, 'T', 'l', 'v', 'x', 'D', 'o', 'z', 'a' };

// The SDK takes a class id as a pointer to 16 chars, so only the pointer's type changes here.
// Nothing is copied: the result is valid as long as the id is.
const char* asTuid (const ClassId& id)
{
    return reinterpret_cast<const char*> (id.data());
}

// The copy can be compared with ==, where two TUID parameters would compare as pointers. Its bytes
// are unsigned, so 0xAB stays 0xAB instead of turning negative where char is signed.
ClassId idOf (const Steinberg::TUID tuid)
{
    ClassId id {};
    std::memcpy (id.data(), tuid, id.size());
    return id;
}
} // namespace

TEST (Vst3Factory, ExportsTheLinuxEntryPoints)
{
    // If the module cannot be opened, symbol gives nullptr for every name. The checks for absent
    // names would then pass, and the three for present names are the ones that fail.
    OpenedModule module;

    EXPECT_NE (module.symbol ("GetPluginFactory"), nullptr);
    EXPECT_NE (module.symbol ("ModuleEntry"), nullptr);
    EXPECT_NE (module.symbol ("ModuleExit"), nullptr);
    // Windows' entry points have no place in a Linux module.
    EXPECT_EQ (module.symbol ("InitDll"), nullptr);
    EXPECT_EQ (module.symbol ("ExitDll"), nullptr);
}

TEST (Vst3Factory, NamesTheMaker)
{
    OpenedModule module;
    Steinberg::PFactoryInfo info;
    // getFactory throws if the module gave no factory, which ends the test as a failure.
    ASSERT_EQ (module.getFactory().getFactoryInfo (&info), Steinberg::kResultOk);

    EXPECT_STREQ (info.vendor, "TOLVEX AUDIO");
    EXPECT_STREQ (info.url, DOZA_COMPANY_WEBSITE);
    EXPECT_STREQ (info.email, DOZA_COMPANY_EMAIL);
    EXPECT_EQ (info.flags, 16) << "the Unicode flag alone";
}

TEST (Vst3Factory, OffersTheComponentAndTheController)
{
    struct Expected { ClassId id; const char* category; };
    const Expected expected[] { { componentId, "Audio Module Class" },
                                { controllerId, "Component Controller Class" } };

    OpenedModule module;
    auto& factory = module.getFactory();
    // Subcategories, vendor and versions are found in PClassInfo2, which takes the second factory
    // interface. The pointer is null if the query for it is refused.
    Steinberg::FUnknownPtr<Steinberg::IPluginFactory2> factory2 (&factory);
    ASSERT_TRUE (factory2);
    ASSERT_EQ (factory.countClasses(), 2);

    for (Steinberg::int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);
        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), Steinberg::kResultOk);

        EXPECT_EQ (idOf (info.cid), expected[index].id);
        EXPECT_STREQ (info.category, expected[index].category);
        EXPECT_STREQ (info.name, "DOZA ZIRO");
        // The largest signed 32-bit value is how the SDK says that any number of instances may
        // exist.
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx|Reverb");
        EXPECT_STREQ (info.vendor, "TOLVEX AUDIO");
        EXPECT_STREQ (info.version, "1.7.0");
        // The SDK that this JUCE bundles, not the one of later JUCE versions.
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");
    }
}

TEST (Vst3Factory, ComponentAndControllerShareJucesProcessorInterface)
{
    OpenedModule module;
    auto component = module.create<Steinberg::Vst::IComponent> (asTuid (componentId));
    ASSERT_TRUE (component);

    Steinberg::FUnknown* processorInterface = nullptr;
    // A query that succeeds adds a reference, hence the release below. The ASSERT makes sure that
    // there is an object to release.
    ASSERT_EQ (component->queryInterface (asTuid (processorInterfaceId), reinterpret_cast<void**> (&processorInterface)),
               Steinberg::kResultOk);
    processorInterface->release();

    Steinberg::TUID controllerClass {};
    // A host learns from the component which controller class to create, so this id has to be the
    // one the factory lists for the controller.
    ASSERT_EQ (component->getControllerClassId (controllerClass), Steinberg::kResultOk);
    EXPECT_EQ (idOf (controllerClass), controllerId);
}

TEST (Vst3Factory, ComponentHasAudioBusesOnlyAndThirtyTwoBitSamples)
{
    using namespace Steinberg::Vst;

    OpenedModule module;
    auto component = module.create<IComponent> (asTuid (componentId));
    ASSERT_TRUE (component);
    // The buses are asked for between initialize and terminate, the span in which a component is
    // ready for its host.
    ASSERT_EQ (component->initialize (nullptr), Steinberg::kResultOk);

    EXPECT_EQ (component->getBusCount (kEvent, kInput), 0);
    EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);
    // These two are ASSERTs because bus 0 is read below in both directions.
    ASSERT_EQ (component->getBusCount (kAudio, kInput), 1);
    ASSERT_EQ (component->getBusCount (kAudio, kOutput), 1);

    BusInfo input, output;
    ASSERT_EQ (component->getBusInfo (kAudio, kInput, 0, input), Steinberg::kResultOk);
    ASSERT_EQ (component->getBusInfo (kAudio, kOutput, 0, output), Steinberg::kResultOk);
    EXPECT_EQ (toUtf8 (input.name), "Input");
    EXPECT_EQ (toUtf8 (output.name), "Output");
    // The first channel configuration is where every instance starts.
    EXPECT_EQ (input.channelCount, 1);
    EXPECT_EQ (output.channelCount, 2);

    Steinberg::FUnknownPtr<IAudioProcessor> processor (component);
    ASSERT_TRUE (processor);
    EXPECT_EQ (processor->canProcessSampleSize (kSample32), Steinberg::kResultTrue);
    // Any answer other than kResultTrue counts as a refusal; no particular code is required.
    EXPECT_NE (processor->canProcessSampleSize (kSample64), Steinberg::kResultTrue);

    component->terminate();
}
} // namespace doza::test
