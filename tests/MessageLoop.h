#pragma once

#include <juce_events/juce_events.h>

// JUCE's own step of the message loop. The plug-in's code is built without modal loops, so
// MessageManager::runDispatchLoopUntil is not there; the step beneath it is.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace messageLoop
{
// Delivers messages (timers, asynchronous updates, repaints) for the given time.
inline void runFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
// The same, resting 4 ms whenever the queue is empty rather than 1, so that the loop's own
// polling costs next to nothing beside what it delivers (the editor's timers tick every 33 ms).
inline void runRestingFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (4);
}
} // namespace messageLoop
