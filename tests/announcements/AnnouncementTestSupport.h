#pragma once

#include "LoopbackHttpServer.h"
#include "announcements/AnnouncementEndpoint.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{
// What JUCE's own dispatch loop calls for each message. The plug-in's JUCE is built without
// modal loops, so runDispatchLoopUntil is not there; the tests turn the loop by hand.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace announcementTests
{
// Runs the message loop until the condition holds or the time is up; says whether it held.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

inline AnnouncementEndpoint endpointFor (const LoopbackHttpServer& server,
                                         juce::String deviceIdentifier = "device-1",
                                         juce::String editionWord = "standard")
{
    return { server.address(), editionWord, deviceIdentifier };
}

// Fetches and waits, turning the message loop, until the reply has been taken in.
inline bool fetchAndWait (REDADEROAudioProcessor& processor, int timeoutMs = 10000)
{
    bool done = false;
    processor.fetchAnnouncements ([&done] { done = true; });
    return pumpUntil ([&done] { return done; }, timeoutMs);
}

inline const char* twoAnnouncements()
{
    return R"({"announcements": [
        {"id": "a1", "type": "news", "title": "Winter sale", "message": "Everything half price",
         "link_text": "Shop now", "link_url": "https://example.com/sale"},
        {"id": "a2", "type": "update", "title": "Version 2", "message": "New styles",
         "link_text": "Read more", "link_url": "https://example.com/v2"}]})";
}

// Browser launches go to a fake xdg-open, first on PATH, that writes its argument to a file.
class FakeBrowser
{
public:
    FakeBrowser()
    {
        folder.getFile().createDirectory();
        auto script = folder.getFile().getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log().getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (folder.getFile().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeBrowser()
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.getFile().deleteRecursively();
    }

    juce::File log() const { return folder.getFile().getChildFile ("launches.txt"); }

    juce::StringArray launches() const
    {
        juce::StringArray lines;
        lines.addLines (log().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    // The launch runs in a process of its own; this waits for its line.
    bool waitForLaunches (int count, int timeoutMs) const
    {
        return pumpUntil ([&] { return launches().size() >= count; }, timeoutMs);
    }

private:
    juce::TemporaryFile folder;
    juce::String previousPath;
};
} // namespace announcementTests
