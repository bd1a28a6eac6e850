/*
 * Drives the plug-in's editor the way a user and a host would, then checks the widgets, the
 * parameters and what the host hears. Editor tests set any starting parameters and call open(),
 * which begins recording host events and builds the editor, or openAfterIntro(), which also steps
 * through the opening sweep. The EditorProbe they get back reaches the widgets, while synthetic
 * mouse events go straight to a component's handlers. Sweep steps are counted by hand with
 * probe.tick(); the message loop is run just where a test waits for the real timer or for a
 * parameter attachment.
 */
#include "editor/PluginEditor.h"

#include "ComponentRendering.h"
#include "EditorProbe.h"
#include "../MessageLoop.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// What reaches the host: every notified value and every gesture, in order.
struct HostEvent
{
    enum Kind { begin, value, end } kind;
    juce::String parameterId;
    // In the host's 0 to 1 scale, so style index 1 of three is 0.5. Gesture events carry 0.0 here,
    // which is not compared.
    float normalised;

    // Values match within a small tolerance, so 0.40 that went through a slider still equals the
    // literal 0.40f if the last bits differ.
    bool operator== (const HostEvent& other) const
    {
        return kind == other.kind && parameterId == other.parameterId
            && (kind != value || std::abs (normalised - other.normalised) < 1.0e-6f);
    }
};

std::ostream& operator<< (std::ostream& out, const HostEvent& e)
{
    return out << (e.kind == HostEvent::begin ? "begin " : e.kind == HostEvent::end ? "end " : "value ")
               << e.parameterId << " " << e.normalised;
}

// Appends to the list on whichever thread notifies the parameter and takes no lock, so a test that
// automates from another thread must join it before reading events.
class HostRecorder : public juce::AudioProcessorListener
{
public:
    std::vector<HostEvent> events;

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float newValue) override
    {
        events.push_back ({ HostEvent::value, idOf (p, index), newValue });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        events.push_back ({ HostEvent::begin, idOf (p, index), 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        events.push_back ({ HostEvent::end, idOf (p, index), 0.0f });
    }

private:
    // Looks the ID up from the index, so expectations do not depend on the order in which the
    // processor holds its parameters.
    static juce::String idOf (juce::AudioProcessor* p, int index)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p->getParameters()[index]))
            return withId->getParameterID();

        return {};
    }
};

// The position is used as the mouse-down position too, so an event made for a drag reports no
// distance from its press. The slider has to work from the position it was given in mouseDown.
// Fractions are kept because the 20-pixel limit is tested to half a pixel.
juce::MouseEvent mouseAtPoint (juce::Component& component, juce::Point<float> position,
                               juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, 1, false };
}

class Editor : public testing::Test
{
protected:
    REDADEROAudioProcessor processor;
    HostRecorder host;
    std::unique_ptr<REDADEROAudioProcessorEditor> editor;

    // The editor goes first because it belongs to this processor, and the recorder comes off while
    // the processor still exists. Both steps do nothing if a test has already taken them.
    void TearDown() override
    {
        editor.reset();
        processor.removeListener (&host);
    }

    // Takes a normalised value, unlike raw(): style is set with 0, 0.5 or 1 and read back as 0, 1
    // or 2. Once open() has attached the recorder, this call is recorded as a host event as well.
    void set (const char* parameterId, float value)
    {
        processor.parameterState.getParameter (parameterId)->setValueNotifyingHost (value);
    }

    float raw (const char* parameterId)
    {
        return processor.parameterState.getRawParameterValue (parameterId)->load();
    }

    // Opens the editor and records from then on what the host is told.
    EditorProbe open()
    {
        // Attached before the editor is built, so a parameter written during construction would be
        // recorded too.
        processor.addListener (&host);
        editor.reset (dynamic_cast<REDADEROAudioProcessorEditor*> (processor.createEditor()));
        EXPECT_NE (editor, nullptr);
        return EditorProbe (*editor);
    }

    // Fifteen ticks are the whole sweep. Until it ends a slider shows a sweep value, and its ball
    // is not where the parameter's value would put it, so most mouse tests start from here.
    EditorProbe openAfterIntro()
    {
        auto probe = open();

        for (int tick = 0; tick < 15; ++tick)
            probe.tick();

        return probe;
    }
};
} // namespace

// The three styles appear as dropdown index 0 to 2 and as combo box ID 1 to 3, since JUCE keeps ID
// 0 for no selection. The hidden combo box has to agree with the dropdown.
TEST_F (Editor, OpensWithTheParametersStyleAndWritesNothing)
{
    const float expected[] = { 0.0f, 0.5f, 1.0f };

    for (int style = 0; style < 3; ++style)
    {
        SCOPED_TRACE (style);
        set (ParameterIds::style, expected[style]);
        auto probe = open();
        EXPECT_EQ (probe.dropdown().getSelectedIndex(), style);
        EXPECT_EQ (probe.styleCombo().getSelectedId(), style + 1);
        EXPECT_FALSE (probe.dropdown().isOpen());
        EXPECT_FALSE (probe.styleCombo().isVisible());
        EXPECT_EQ (raw (ParameterIds::style), (float) style);
        EXPECT_TRUE (host.events.empty());
        // The recorder comes off before the next round's set(), which would otherwise be recorded
        // and fail the check that opening writes nothing.
        editor.reset();
        processor.removeListener (&host);
    }
}

TEST_F (Editor, HasOneSizeWhateverTheHostAsks)
{
    open();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 413, 434));
    EXPECT_FALSE (editor->isResizable());
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 413);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 434);

    // setSize does not consult the constrainer, so the editor itself has to return to its size
    // before the call ends.
    editor->setSize (600, 300);
    EXPECT_EQ (editor->getWidth(), 413);
    EXPECT_EQ (editor->getHeight(), 434);
    EXPECT_TRUE (editor->isOpaque());
}

// The sweep starts 0.15 below each value, and sums below 0 are shown as 0. Expanse 0.08 would
// start at -0.07, so it stays at 0.0 until tick 5 has added 0.08 and it shows 0.01. The steps are
// uneven: the first adds about 0.02, and tick 14 already shows the final values although the sweep
// counts as running until tick 15.
TEST_F (Editor, IntroRisesFromBelowTheValuesWithoutWritingThem)
{
    // Shown values: the sweep's sums snapped to the parameters' 0.01 steps.
    struct Step
    {
        int tick;
        double hue, expanse, mix;
    };

    set (ParameterIds::hue, 0.5f);
    set (ParameterIds::expanse, 0.08f);
    set (ParameterIds::mix, 1.0f);
    auto probe = open();

    const Step steps[] = { { 0, 0.35, 0.0, 0.85 }, { 1, 0.37, 0.0, 0.87 }, { 4, 0.42, 0.0, 0.92 },
                           { 5, 0.43, 0.01, 0.93 }, { 14, 0.5, 0.08, 1.0 }, { 15, 0.5, 0.08, 1.0 } };
    // Carried over between rows, so each row adds just the missing ticks: from 5 to 14 takes nine
    // more.
    int ticked = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.tick);

        for (; ticked < step.tick; ++ticked)
            probe.tick();

        EXPECT_NEAR (probe.hueSlider().getValue(), step.hue, 1.0e-6);
        EXPECT_NEAR (probe.expanseSlider().getValue(), step.expanse, 1.0e-6);
        EXPECT_NEAR (probe.mixKnob().getValue(), step.mix, 1.0e-6);
        EXPECT_EQ (probe.introRunning(), step.tick < 15);
    }

    EXPECT_FLOAT_EQ (raw (ParameterIds::hue), 0.5f);
    EXPECT_FLOAT_EQ (raw (ParameterIds::expanse), 0.08f);
    EXPECT_FLOAT_EQ (raw (ParameterIds::mix), 1.0f);
    EXPECT_TRUE (host.events.empty());
}

// The sweep keeps to the values it started from, so after the host sets hue to 0.8 the eighth tick
// still shows 0.47, on the way to 0.5. The fifteenth tick then takes the parameters' current
// values. Expanse is not touched and ends at its default, 0.24.
TEST_F (Editor, IntroEndsAtTheValuesTheParametersHaveThen)
{
    auto probe = open();

    for (int tick = 0; tick < 7; ++tick)
        probe.tick();

    // The host moves hue and mix while the sweep runs.
    set (ParameterIds::hue, 0.8f);
    set (ParameterIds::mix, 0.3f);
    EXPECT_NEAR (probe.hueSlider().getValue(), 0.8, 1.0e-6);

    probe.tick();
    EXPECT_NEAR (probe.hueSlider().getValue(), 0.47, 1.0e-6); // still the sweep's look

    for (int tick = 8; tick < 15; ++tick)
        probe.tick();

    EXPECT_FALSE (probe.introRunning());
    EXPECT_NEAR (probe.hueSlider().getValue(), 0.8, 1.0e-6);
    EXPECT_NEAR (probe.mixKnob().getValue(), 0.3, 1.0e-6);
    EXPECT_NEAR (probe.expanseSlider().getValue(), 0.24, 1.0e-6);
    EXPECT_FLOAT_EQ (raw (ParameterIds::hue), 0.8f);
    EXPECT_FLOAT_EQ (raw (ParameterIds::mix), 0.3f);
}

// The press comes after the first tick, so 14 more complete the sweep. Its steps have to pass over
// a slider whose ball is held, or they would pull the ball away from the pointer.
TEST_F (Editor, IntroLeavesTheSliderTheUserIsDraggingAlone)
{
    auto probe = open();
    auto& hue = probe.hueSlider();
    probe.tick();

    // A press far below the ball jumps it to the track's bottom: the minimum.
    hue.mouseDown (mouseAtPoint (hue, { 25.0f, 170.0f }));
    ASSERT_TRUE (hue.isDraggingBall());
    ASSERT_DOUBLE_EQ (hue.getValue(), 0.0);

    for (int tick = 1; tick < 15; ++tick)
        probe.tick();

    EXPECT_DOUBLE_EQ (hue.getValue(), 0.0);
    EXPECT_FLOAT_EQ (raw (ParameterIds::hue), 0.0f);
    hue.mouseUp (mouseAtPoint (hue, { 25.0f, 170.0f }));
}

// Uses no probe.tick(): running the message loop lets the real timer fire. The deadline turns a
// timer that does not run into a failed check, not a hang.
TEST_F (Editor, IntroRunsOnTheEditorsOwnTimer)
{
    auto probe = open();
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;

    while (probe.introRunning() && juce::Time::getMillisecondCounter() < deadline)
        messageLoop::runFor (20);

    EXPECT_FALSE (probe.introRunning());
    EXPECT_NEAR (probe.hueSlider().getValue(), 0.5, 1.0e-6);
}

// With style 0 selected, the second row gives index 2, which is 1.0 normalised. The host gets the
// style between begin and end, then that style's hue and expanse as bare values outside the
// gesture.
TEST_F (Editor, ChoosingAStyleWritesItAsOneGestureThenItsHueAndExpanse)
{
    set (ParameterIds::style, 0.0f);
    auto probe = openAfterIntro();
    auto& dropdown = probe.dropdown();

    dropdown.mouseDown (rendering::mouseAt (dropdown, 60, 20)); // open
    ASSERT_TRUE (dropdown.isOpen());
    dropdown.mouseDown (rendering::mouseAt (dropdown, 60, 80)); // second row: Inferno

    const std::vector<HostEvent> expected { { HostEvent::begin, "style", 0.0f }, { HostEvent::value, "style", 1.0f },
                                            { HostEvent::end, "style", 0.0f }, { HostEvent::value, "hue", 0.40f },
                                            { HostEvent::value, "expanse", 0.08f } };
    EXPECT_EQ (host.events, expected);
    EXPECT_EQ (raw (ParameterIds::style), 2.0f);
    EXPECT_EQ (dropdown.getSelectedIndex(), 2);
    EXPECT_FALSE (dropdown.isOpen());
    EXPECT_NEAR (probe.hueSlider().getValue(), 0.40, 1.0e-6);
    EXPECT_NEAR (probe.expanseSlider().getValue(), 0.08, 1.0e-6);
}

// The first press opens the list and the second, on the same header, closes it. The selection
// stays the same, so style sends no event, yet its hue 0.52 and expanse 0.40 replace the 0.7 and
// 0.9 set beforehand.
TEST_F (Editor, PressingTheOpenHeaderAppliesTheStylesValuesAgain)
{
    set (ParameterIds::style, 0.5f);
    set (ParameterIds::hue, 0.7f);
    set (ParameterIds::expanse, 0.9f);
    auto probe = openAfterIntro();
    auto& dropdown = probe.dropdown();

    dropdown.mouseDown (rendering::mouseAt (dropdown, 60, 20));
    dropdown.mouseDown (rendering::mouseAt (dropdown, 60, 20));

    const std::vector<HostEvent> expected { { HostEvent::value, "hue", 0.52f }, { HostEvent::value, "expanse", 0.40f } };
    EXPECT_EQ (host.events, expected);
    EXPECT_EQ (raw (ParameterIds::style), 1.0f);
    EXPECT_FALSE (dropdown.isOpen());
}

// A style set by the host moves the dropdown but leaves hue at 0.5. If it applied the style's own
// values, as a user's choice does, the editor would write over hue and expanse that the host may
// be automating too.
TEST_F (Editor, HostAutomationOfStyleMovesTheDropdownAndWritesNothingBack)
{
    set (ParameterIds::style, 0.0f);
    auto probe = openAfterIntro();

    // Hosts automate from their own threads, setting the value and telling the listeners, as
    // JUCE's VST 3 client does; the attachment brings the change over to the message thread.
    std::thread automation ([this]
    {
        auto* style = processor.parameterState.getParameter (ParameterIds::style);
        style->setValue (1.0f);
        style->sendValueChangedMessageToListeners (1.0f);
    });
    automation.join();
    const std::vector<HostEvent> hostsOwn { { HostEvent::value, "style", 1.0f } };
    ASSERT_EQ (host.events, hostsOwn);

    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    while (probe.dropdown().getSelectedIndex() != 2 && juce::Time::getMillisecondCounter() < deadline)
        messageLoop::runFor (10);

    EXPECT_EQ (probe.dropdown().getSelectedIndex(), 2);
    EXPECT_EQ (probe.styleCombo().getSelectedId(), 3);
    // Leaves time for a late write-back to arrive, which the next check would otherwise miss.
    messageLoop::runFor (50);
    EXPECT_EQ (host.events, hostsOwn);
    EXPECT_FLOAT_EQ (raw (ParameterIds::hue), 0.5f);
}

// Within 20 pixels of the ball a press keeps the value, so a drag can begin without a jump. Beyond
// that the ball goes to the press: 63 counts as 63 + 12 = 75 on the track from 48 to 143, which
// gives 1 - 27 / 95 = 0.716, snapped to 0.72. Presses past either end are held at that end.
TEST_F (Editor, SliderJumpsBeyondTwentyPixelsAndGrabsWithin)
{
    // Hue 0.5 puts the ball's centre at 143 - 47.5 = 95.5; the press counts 12 pixels higher.
    struct Case
    {
        float pressY;
        double value;
    };

    const Case cases[] = {
        { 95.5f - 12.0f + 20.0f, 0.5 },  // exactly 20 below: grabbed where it is
        { 95.5f - 12.0f - 20.0f, 0.5 },  // exactly 20 above
        { 95.5f - 12.0f + 20.5f, 0.28 }, // 116 on the track: 1 - 68 / 95, snapped
        { 95.5f - 12.0f - 20.5f, 0.72 }, // 75
        { -30.0f, 1.0 },                 // above the top end
        { 170.0f, 0.0 },                 // below the bottom end
    };

    auto probe = openAfterIntro();
    auto& hue = probe.hueSlider();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pressY);
        // Brings the ball back to the middle, since the case before may have moved it.
        set (ParameterIds::hue, 0.5f);
        hue.mouseDown (mouseAtPoint (hue, { 25.0f, c.pressY }));
        EXPECT_NEAR (hue.getValue(), c.value, 1.0e-6);
        EXPECT_NEAR (raw (ParameterIds::hue), c.value, 1.0e-6);
        EXPECT_TRUE (probe.tooltipOverlay().isTooltipShown());
        hue.mouseUp (mouseAtPoint (hue, { 25.0f, c.pressY }));
        EXPECT_FALSE (probe.tooltipOverlay().isTooltipShown());
    }
}

// The press at 86.5 counts as 98.5, against a ball centre of 95.5. The drag has to keep that
// distance, so that the value follows the pointer's travel and not its place on the track.
TEST_F (Editor, SliderDragFollowsThePointerAndStopsAtTheEnds)
{
    auto probe = openAfterIntro();
    auto& expanse = probe.expanseSlider();
    set (ParameterIds::expanse, 0.5f);
    // Drops the event from the set() above, so that the list holds the drag's events alone.
    host.events.clear();

    // Grabbed 3 pixels off centre; a drag of 19 up raises the value by 19 / 95 = 0.2.
    expanse.mouseDown (mouseAtPoint (expanse, { 26.0f, 86.5f }));
    expanse.mouseDrag (mouseAtPoint (expanse, { 26.0f, 86.5f - 19.0f }));
    EXPECT_NEAR (expanse.getValue(), 0.7, 1.0e-6);
    EXPECT_EQ (expanse.getTooltipText(), "22s"); // 22.5 goes to the even 22

    // Leaving with the button held keeps the drag going.
    expanse.mouseExit (mouseAtPoint (expanse, { 200.0f, -400.0f }));
    EXPECT_TRUE (expanse.isDraggingBall());
    expanse.mouseDrag (mouseAtPoint (expanse, { 26.0f, -400.0f }));
    EXPECT_DOUBLE_EQ (expanse.getValue(), 1.0);
    EXPECT_EQ (expanse.getTooltipText(), "30s");
    // The anchor is the slider's top in its parent, 169, plus the ball's centre. However far the
    // pointer goes, that centre stays between 48 and 143.
    EXPECT_FLOAT_EQ (probe.tooltipOverlay().getTooltipAnchor().y, 169.0f + 48.0f); // kept on the track

    expanse.mouseDrag (mouseAtPoint (expanse, { 26.0f, 900.0f }));
    EXPECT_DOUBLE_EQ (expanse.getValue(), 0.0);
    EXPECT_FLOAT_EQ (probe.tooltipOverlay().getTooltipAnchor().y, 169.0f + 143.0f);
    expanse.mouseUp (mouseAtPoint (expanse, { 26.0f, 900.0f }));

    // Values only: the host sees no gesture from a slider drag.
    for (const auto& e : host.events)
        EXPECT_EQ (e.kind, HostEvent::value) << e;

    EXPECT_FALSE (host.events.empty());
}

TEST_F (Editor, SliderIgnoresOtherButtons)
{
    auto probe = openAfterIntro();
    auto& hue = probe.hueSlider();
    host.events.clear();

    hue.mouseDown (mouseAtPoint (hue, { 25.0f, 150.0f }, juce::ModifierKeys::rightButtonModifier));
    hue.mouseDrag (mouseAtPoint (hue, { 25.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_DOUBLE_EQ (hue.getValue(), 0.5);
    EXPECT_FALSE (hue.isDraggingBall());
    EXPECT_FALSE (probe.tooltipOverlay().isTooltipShown());
    EXPECT_TRUE (host.events.empty());
}

// Whole pixels on either side of the limits: x 0 falls short of 0.5 and x 31 lies past 30.5. The
// other tests call mouseDown directly and bypass hitTest, which is why they can press at y 170.
TEST_F (Editor, SliderTakesPressesAlongItsTrackOnly)
{
    auto probe = open();
    auto& hue = probe.hueSlider();

    // x 0.5 to 30.5 and y -4 to 141 for the hue track at 25.5.
    const struct { int x, y; bool taken; } cases[] = { { 1, 0, true }, { 30, 141, true }, { 0, 50, false },
                                                       { 31, 50, false }, { 10, -5, false }, { 10, 142, false } };

    for (const auto& c : cases)
        EXPECT_EQ (hue.hitTest (c.x, c.y), c.taken) << c.x << ", " << c.y;
}

// Kind 1 counts both limits, 0.45 and 0.55, as neutral. Kind 2 shows 5 + 25 * value seconds,
// rounded to a whole number with halves going to the even one. A kind it does not know, such as 7,
// gives an empty text.
TEST (ImageSliderTooltip, TextsFollowTheKind)
{
    struct Case
    {
        int kind;
        double value;
        const char* text;
    };

    const Case cases[] = {
        { 0, 0.0, "0%" }, { 0, 0.5, "50%" }, { 0, 1.0, "100%" },
        { 1, 0.44, "darker" }, { 1, 0.45, "neutral" }, { 1, 0.5, "neutral" }, { 1, 0.55, "neutral" }, { 1, 0.56, "brighter" },
        { 2, 0.0, "5s" }, { 2, 0.5, "18s" }, { 2, 1.0, "30s" }, // 17.5 goes to the even 18
        { 7, 0.5, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.kind << " at " << c.value);
        ImageSlider slider;
        slider.setBounds (0, 0, 60, 179);
        slider.trackX = 25.5f;
        slider.trackTop = 48.0f;
        slider.trackBottom = 143.0f;
        slider.setRange (0.0, 1.0, 0.01);
        slider.setTooltipKind (c.kind);
        slider.setValue (c.value, juce::dontSendNotification);

        // A press on the ball grabs it without changing the value; no editor, no tooltip calls.
        const auto ballY = 143.0f - (float) c.value * 95.0f;
        slider.mouseDown (mouseAtPoint (slider, { 25.0f, ballY - 12.0f }));
        EXPECT_DOUBLE_EQ (slider.getValue(), c.value);
        EXPECT_EQ (slider.getTooltipText(), c.text);
        slider.mouseUp (mouseAtPoint (slider, { 25.0f, ballY - 12.0f }));
    }
}

// Covers two opposite corners of the logo and points one pixel past its left, bottom and right
// edges. The misses follow the hits, so the first miss also shows that the hand is taken away
// again.
TEST_F (Editor, LogoShowsAPointingHand)
{
    open();
    const struct { int x, y; bool hand; } cases[] = { { 220, 60, true }, { 201, 36, true }, { 240, 84, true },
                                                      { 200, 60, false }, { 220, 85, false }, { 241, 60, false } };

    for (const auto& c : cases)
    {
        editor->mouseMove (rendering::mouseAt (*editor, c.x, c.y));
        EXPECT_EQ (editor->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.hand)
            << c.x << ", " << c.y;
    }
}

namespace
{
// A fake xdg-open first on PATH that writes down what it was asked to open.
class BrowserCapture
{
public:
    // A name of its own: ctest runs the cases as parallel processes.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("doza-browser-" + juce::Uuid().toString());
    juce::File record = folder.getChildFile ("opened.txt");

    BrowserCapture()
    {
        folder.createDirectory();
        const auto script = folder.getChildFile ("xdg-open");
        // The script writes to a side file and renames it when complete, so waitForOpened cannot
        // pick up a half-written record. No newline is added, so the text can be compared with the
        // link directly.
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.getFullPathName() + ".part\"\nmv \""
                                + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        // The old PATH stays behind the new folder because the script needs mv. The change holds
        // for the whole process until the destructor puts the old value back.
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~BrowserCapture()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // Polls because the opener runs as a separate process. An empty result means the time ran out,
    // so a test that expects nothing to open waits the full time.
    juce::String waitForOpened (int milliseconds) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (! record.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (10);

        return record.existsAsFile() ? record.loadFileAsString() : juce::String();
    }

private:
    juce::String oldPath;
};
} // namespace

TEST_F (Editor, LogoPressOpensTheMakersPage)
{
    openAfterIntro();
    BrowserCapture browser;

    editor->mouseDown (rendering::mouseAt (*editor, 220, 60));
    const auto opened = browser.waitForOpened (5000);
    EXPECT_TRUE (opened.startsWith ("https://")) << opened;
    EXPECT_TRUE (opened.endsWith ("/ui")) << opened;
    EXPECT_EQ (opened, REDADEROAudioProcessorEditor::logoLink().toString (false));
}

// The second press lands on the logo, which would open its page if the list were closed. Here the
// press is used up by closing the list, and unlike a press on the header it applies no style
// values.
TEST_F (Editor, PressBesideTheOpenListOnlyClosesIt)
{
    auto probe = openAfterIntro();
    auto& dropdown = probe.dropdown();
    BrowserCapture browser;

    // Inside the dropdown's bounds, where the open dropdown takes no press, the list stays open.
    dropdown.setOpen (true);
    editor->mouseDown (rendering::mouseAt (*editor, 200, 148));
    EXPECT_TRUE (dropdown.isOpen());

    editor->mouseDown (rendering::mouseAt (*editor, 220, 60));
    EXPECT_FALSE (dropdown.isOpen());
    EXPECT_TRUE (browser.waitForOpened (700).isEmpty());
    EXPECT_TRUE (host.events.empty());
}

// Destroys the editor in the middle of a press or with the list open, without the mouseUp or
// closing press that would normally come first. Doing so must not change hue.
TEST_F (Editor, ClosesWhileATooltipIsShownOrTheListIsOpen)
{
    for (const bool withTooltip : { true, false })
    {
        auto probe = openAfterIntro();
        auto& hue = probe.hueSlider();

        if (withTooltip)
        {
            hue.mouseDown (mouseAtPoint (hue, { 25.0f, 40.0f }));
            ASSERT_TRUE (probe.tooltipOverlay().isTooltipShown());
        }
        else
        {
            probe.dropdown().setOpen (true);
        }

        const auto hueBefore = raw (ParameterIds::hue);
        editor.reset();
        EXPECT_FLOAT_EQ (raw (ParameterIds::hue), hueBefore);

        // The processor lives on, and the parameters still take values.
        set (ParameterIds::hue, 0.25f);
        EXPECT_FLOAT_EQ (raw (ParameterIds::hue), 0.25f);
        processor.removeListener (&host);
    }
}

namespace
{
// Stands in for the cache of the sliders' parent and writes down every area repainted in it.
struct RepaintRecorder : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;

    void paint (juce::Graphics&) override {}
    // JUCE reports a repaint of the whole component without an area, so a rectangle far larger
    // than the editor stands for it. Returning true lets the repaint travel on to the parents.
    bool invalidateAll() override { areas.add ({ -10000, -10000, 20000, 20000 }); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}
};

// Where the 71-pixel ball is drawn for a value, in the sliders' parent: it reaches 10 pixels
// left of the hue slider's bounds.
juce::Rectangle<int> hueBallAt (double value)
{
    // The slider sits at (115, 169) in its parent. Value 1.0 puts the centre at 48 and the ball's
    // top at 169 + 12 = 181; value 0.0 puts them at 143 and 169 + 107 = 276. The casts drop
    // fractions, as in 12.25 to 12.
    const auto centreY = 143.0 - value * 95.0;
    return { 115 + (int) (25.5f - 142.0f / 4.0f), 169 + (int) (centreY - 143.0 / 4.0), 71, 71 };
}
} // namespace

// At values 1.0 and 0.0 the balls begin at y 181 and 276 and are 71 high, so they do not overlap.
// Repainting one place cannot satisfy the check for the other.
TEST_F (Editor, MovingTheBallRepaintsWhereItWasAndWhereItGoes)
{
    auto probe = openAfterIntro();
    auto& hue = probe.hueSlider();
    auto* recorder = new RepaintRecorder();
    hue.getParentComponent()->setCachedComponentImage (recorder); // the parent owns it

    struct Move
    {
        const char* how;
        std::function<void()> move;
        double from, to;
    };

    // The press at 36 counts as 48, the centre of the ball at value 1.0, so it grabs without a
    // jump. The drag to 200 runs past the track's end and gives 0.0.
    const Move moves[] = {
        { "drag", [&] { hue.mouseDown (mouseAtPoint (hue, { 25.0f, 36.0f })); hue.mouseDrag (mouseAtPoint (hue, { 25.0f, 200.0f }));
                        hue.mouseUp (mouseAtPoint (hue, { 25.0f, 200.0f })); }, 1.0, 0.0 },
        { "host", [&] { set (ParameterIds::hue, 1.0f); }, 0.0, 1.0 },
    };

    for (const auto& m : moves)
    {
        SCOPED_TRACE (m.how);
        set (ParameterIds::hue, (float) m.from);
        // Setting the start value may repaint as well, so those areas are dropped before the move.
        recorder->areas.clear();
        m.move();
        ASSERT_NEAR (hue.getValue(), m.to, 1.0e-6);
        EXPECT_TRUE (recorder->areas.containsRectangle (hueBallAt (m.from))) << hueBallAt (m.from).toString();
        EXPECT_TRUE (recorder->areas.containsRectangle (hueBallAt (m.to))) << hueBallAt (m.to).toString();
    }
}
