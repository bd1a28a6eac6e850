/*
 * Asks the VST 3 controller directly, without JUCE's hosting, for its views, parameters, value
 * texts and programs. The fixture loads the module through OpenedModule, creates the two objects
 * from the factory, initialises both and only then connects them; afterwards it disconnects before
 * it terminates. Each test gets a fresh module and pair, and no audio is processed. The numeric
 * parameter ids in the later tables are the ones that the parameter list test pins down.
 */
#include "Vst3Module.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace doza::test
{
namespace
{
// The component and its controller, created from the factory and connected to each other as a
// host connects them, so that the controller reaches the plug-in object.
class ConnectedController : public testing::Test
{
protected:
    // Declared first, so destroyed last: the pointers below release objects whose code lives in
    // the module, which must still be loaded when they do.
    OpenedModule module;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;

    void SetUp() override
    {
        auto& factory = module.getFactory();
        Steinberg::PClassInfo component0, controller1;
        // The tests rely on the factory's order: the component at index 0, the controller at index
        // 1. A failed ASSERT here skips the test body, but TearDown still runs, which is why it
        // checks each pointer before use.
        ASSERT_EQ (factory.getClassInfo (0, &component0), Steinberg::kResultOk);
        ASSERT_EQ (factory.getClassInfo (1, &controller1), Steinberg::kResultOk);

        component = module.create<Steinberg::Vst::IComponent> (component0.cid);
        controller = module.create<Steinberg::Vst::IEditController> (controller1.cid);
        ASSERT_TRUE (component && controller);
        ASSERT_EQ (component->initialize (nullptr), Steinberg::kResultOk);
        ASSERT_EQ (controller->initialize (nullptr), Steinberg::kResultOk);

        // FUnknownPtr asks the object for the interface and is null if it has none, so the check
        // below also proves that both sides can be connected.
        componentConnection = Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> (component);
        controllerConnection = Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> (controller);
        ASSERT_TRUE (componentConnection && controllerConnection);
        // Both directions are needed: each side is told only about the peer that it is to send
        // messages to.
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    void TearDown() override
    {
        if (componentConnection && controllerConnection)
        {
            // The links go while both objects are still initialised, so that neither side keeps a
            // peer that has been terminated.
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        if (controller)
            controller->terminate();

        if (component)
            component->terminate();
    }
};
} // namespace

TEST_F (ConnectedController, CreatesAViewForTheEditorTypeAlone)
{
    // Near misses of "editor": empty, another case, a trailing space, and other words. The match
    // has to be exact.
    for (const char* type : { "", "Editor", "editor ", "generic", "parameters" })
    {
        SCOPED_TRACE (type);
        auto* view = controller->createView (type);
        EXPECT_EQ (view, nullptr);

        // A view that should not exist is still owned here, so it is released to keep the failed
        // check from leaking it as well.
        if (view != nullptr)
            view->release();
    }

    EXPECT_EQ (controller->createView (nullptr), nullptr);

    // createView hands over a reference that the caller owns, hence the raw pointer and the
    // release at the end.
    auto* editorView = controller->createView (Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE (editorView, nullptr);
    EXPECT_EQ (editorView->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
    editorView->release();
}

TEST_F (ConnectedController, PublishesTheSixParametersThenBypass)
{
    using Steinberg::Vst::ParameterInfo;

    // The hash worked through for "mix" (109, 105, 120): 109 * 31 + 105 = 3484, then 3484 * 31 +
    // 120 = 108124. Renaming a string id therefore changes the number by which hosts find the
    // parameter in saved automation.
    struct Expected { Steinberg::Vst::ParamID id; const char* title; const char* units; bool isBypass; };
    // Each id is JUCE's hash of the string id (h = 31 h + c, top bit cleared); bypass is 'byps'.
    const Expected expected[] {
        { 109780401, "Style", "", false },         // "style"
        { 95472323, "Immerse", "", false },        // "depth"
        { 103672, "Hue", "", false },              // "hue"
        { 838006492, "Expanse", "", false },       // "expanse"
        { 108124, "Mix", "", false },              // "mix"
        { 888506427, "Inferno Drive", "x", false }, // "infernoDrive"
        { 0x62797073, "Bypass", "", true },
    };

    // Hosts see parameters by index, so the order of the table matters as much as its content; a
    // wrong count stops the test before the loop.
    ASSERT_EQ (controller->getParameterCount(), 7);

    for (Steinberg::int32 index = 0; index < 7; ++index)
    {
        SCOPED_TRACE (index);
        ParameterInfo info {};
        ASSERT_EQ (controller->getParameterInfo (index, info), Steinberg::kResultOk);

        EXPECT_EQ (info.id, expected[index].id);
        EXPECT_EQ (toUtf8 (info.title), expected[index].title);
        EXPECT_EQ (toUtf8 (info.units), expected[index].units);
        EXPECT_EQ ((info.flags & ParameterInfo::kIsBypass) != 0, expected[index].isBypass);
    }
}

TEST_F (ConnectedController, ShowsTheParametersValueTexts)
{
    struct Case { Steinberg::Vst::ParamID id; double normalised; const char* text; };
    // Positions are normalised, 0 to 1. The three styles sit at 0, 0.5 and 1; depth and hue are
    // continuous but show words, so their cases fall in each of the three zones. For the drive's
    // default, 1 + 9 * (6.2 / 9) = 7.2, shown with two decimals.
    const Case cases[] {
        { 109780401, 0.0, "Canyon" },
        { 109780401, 0.5, "Cathedral" },
        { 109780401, 1.0, "Inferno" },
        { 95472323, 0.24, "Here" },
        { 95472323, 0.4, "There" },
        { 95472323, 0.76, "Beyond" },
        { 103672, 0.44, "Dark" },
        { 103672, 0.5, "Neutral" },
        { 103672, 0.56, "Bright" },
        { 838006492, 0.24, "11.0s" },
        { 838006492, 1.0, "30.0s" },
        { 108124, 1.0, "100%" },
        { 108124, 0.5, "50%" },
        { 888506427, 0.5, "3.25" },                     // 1 + 9 * 0.5^2
        { 888506427, std::sqrt (6.2 / 9.0), "7.20" },   // the default
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " at " << c.normalised);
        Steinberg::Vst::String128 text {};
        ASSERT_EQ (controller->getParamStringByValue (c.id, c.normalised, text), Steinberg::kResultOk);
        EXPECT_EQ (toUtf8 (text), c.text);
    }
}

// A host's value field passes whatever the user typed; every answer must be a position.
TEST_F (ConnectedController, OddTypedTextsGiveAPositionInTheRange)
{
    const Steinberg::Vst::ParamID ids[] { 109780401, 95472323, 103672, 838006492, 108124, 888506427 };

    for (const auto id : ids)
    {
        // Texts that a number parser may turn into NaN, an infinity or a huge value, next to ones
        // without any number.
        for (const char* typed : { "nan", "inf", "-inf", "1e40", "-1e40", "", "abc", "NaN%" })
        {
            SCOPED_TRACE (testing::Message() << id << " <- \"" << typed << "\"");
            Steinberg::Vst::String128 text {};
            // The size is in bytes, not characters: String128 holds 128 units of 16 bits, so 256.
            juce::String (typed).copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (text), sizeof (text));
            // Starts outside the range, so an answer of kResultOk that leaves the position
            // unwritten fails below.
            Steinberg::Vst::ParamValue position = -1.0;
            ASSERT_EQ (controller->getParamValueByString (id, text, position), Steinberg::kResultOk);
            // NaN fails both comparisons, so this rejects it along with values out of range.
            EXPECT_TRUE (position >= 0.0 && position <= 1.0) << position;
        }
    }
}

// The texts show what the processing then uses: the default.
TEST_F (ConnectedController, ANanPositionShowsTheDefaultsText)
{
    struct Case { Steinberg::Vst::ParamID id; const char* text; };
    // "11.0s" and "100%" are far from what either end of a clamped range would have to show by
    // accident: a NaN turned into 0 would fail here.
    for (const auto& c : { Case { 95472323, "There" }, Case { 103672, "Neutral" }, Case { 838006492, "11.0s" },
                           Case { 108124, "100%" } })
    {
        SCOPED_TRACE (c.id);
        Steinberg::Vst::String128 text {};
        ASSERT_EQ (controller->getParamStringByValue (c.id, std::numeric_limits<double>::quiet_NaN(), text),
                   Steinberg::kResultOk);
        EXPECT_EQ (toUtf8 (text), c.text);
    }
}

// The format's validator requires every program to have a name.
TEST_F (ConnectedController, PublishesOneProgramNamedDefault)
{
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (controller);
    ASSERT_TRUE (units);
    ASSERT_EQ (units->getProgramListCount(), 1);

    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    // The program list is named by its id, as reported above, and not by its index; the 0 is the
    // program's place within that list.
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (toUtf8 (name), "Default");
}
} // namespace doza::test
