#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The processor's own thread for talking to the announcement server, so that a slow or silent
// server never holds up the message thread (and with it the host's interface). Requests go out
// one at a time, in the order they were sent. Stopping cancels the request under way, drops
// those still waiting and joins the thread, without waiting out any time-out.
class AnnouncementWorker : private juce::Thread
{
public:
    struct Request
    {
        std::function<juce::URL()> address; // built on the worker thread
        bool post = false;
        int timeoutMs = 0;     // for each stage of the request; passed on as it stands
        int maxReplyBytes = 0; // a longer reply counts as no reply
        // Runs on the worker thread with the reply body, or nothing when the request failed,
        // was cancelled or the reply was too long.
        std::function<void (std::optional<juce::MemoryBlock>)> onReply;
    };

private:
    std::mutex lock; // guards the three below
    std::deque<Request> waiting;
    juce::WebInputStream* activeStream = nullptr;
    bool stopping = false;

public:
    AnnouncementWorker();
    ~AnnouncementWorker() override;

    // Queues the request; the thread starts with the first one.
    void send (Request request);
    void stop();

private:
    void run() override;
    std::optional<Request> takeNext();
    std::optional<juce::MemoryBlock> exchange (const Request& request);
    std::optional<juce::MemoryBlock> readBounded (juce::InputStream& stream, int maxBytes);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnouncementWorker)
};
