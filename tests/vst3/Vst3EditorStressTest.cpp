// The module's editor opened and closed again and again in real windows while a host's audio
// thread processes blocks and a third thread moves every parameter, as hosts do with automation
// playing. Built under ASan in the sanitizer run and under ThreadSanitizer by scripts/tsan.sh.
#include "Vst3Module.h"

#include "../MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace doza::test
{
namespace
{
// A thread that repeats one step, with a short rest after each, until stopped.
class LoopingThread
{
public:
    explicit LoopingThread (std::function<void()> stepToRepeat, int restMs)
        : step (std::move (stepToRepeat)), rest (restMs), thread ([this] { run(); }) {}

    ~LoopingThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    int steps() const { return done.load(); }

private:
    std::function<void()> step;
    std::chrono::milliseconds rest;
    std::atomic<bool> running { true };
    std::atomic<int> done { 0 };
    std::thread thread; // last, so that it starts once the rest is there

    void run()
    {
        while (running)
        {
            step();
            ++done;
            std::this_thread::sleep_for (rest);
        }
    }
};

// Quiet noise through the instance in blocks, under its callback lock as JUCE's audio players
// take it; counts the blocks that came out non-finite. It rests about a block's time at 48 kHz
// after each, so that the message thread gets its share.
struct AudioSteps
{
    juce::AudioPluginInstance& instance;
    std::atomic<int>& nonFinite;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    juce::Random random { 11 };

    AudioSteps (juce::AudioPluginInstance& instanceToPlay, std::atomic<int>& nonFiniteCount)
        : instance (instanceToPlay), nonFinite (nonFiniteCount) {}

    void operator()()
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, random.nextFloat() * 0.2f - 0.1f);

        {
            const juce::ScopedLock lock (instance.getCallbackLock());
            instance.processBlock (buffer, midi);
        }

        if (! std::isfinite (buffer.getMagnitude (0, buffer.getNumSamples())))
            ++nonFinite;
    }
};

// Every parameter moved one step through its range, as a host's automation does from a thread
// of its own.
struct AutomationSteps
{
    juce::AudioPluginInstance& instance;
    int step = 0;

    void operator()()
    {
        for (auto* parameter : instance.getParameters())
            parameter->setValue ((float) (step % 20) / 19.0f);

        ++step;
    }
};
} // namespace

TEST (Vst3EditorStress, OpensAndClosesFiftyTimesWhileAudioRunsAndEveryParameterMoves)
{
    auto instance = Vst3Host::createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    ASSERT_GE (instance->getParameters().size(), 6);

    std::atomic<int> nonFiniteBlocks { 0 };
    LoopingThread audio (AudioSteps { *instance, nonFiniteBlocks }, 2);
    LoopingThread automation (AutomationSteps { *instance }, 1);

    for (int round = 0; round < 50; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;
        // On the screen's right edge, clear of the single editor's test, which ctest may run
        // beside this one on the same display and which takes screenshots at (40, 40) up to
        // twice the editor's size.
        editor->setTopLeftPosition (1280 - 413, 40 + round % 7 * 10);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // Open for different stretches: most close within the intro, every tenth stays past the
        // second after which the editor asks for announcements, so the check's thread runs too.
        messageLoop::runFor (round % 10 == 9 ? 1300 : 30 + round % 5 * 40);

        // As in the single editor's test: off the screen first, so that the XEmbed host's
        // deferred calls have run before the editor goes.
        editor->removeFromDesktop();
        messageLoop::runFor (40);
        editor.reset();
    }

    messageLoop::runFor (100);
    automation.stop();
    audio.stop();

    EXPECT_GT (audio.steps(), 100);
    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_GT (automation.steps(), 100);
    instance->releaseResources();
}
} // namespace doza::test
