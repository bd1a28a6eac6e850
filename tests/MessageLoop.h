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
} // namespace messageLoop
