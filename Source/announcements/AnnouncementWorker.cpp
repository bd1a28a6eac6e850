/*
 * Carries out queued web requests one after another on a background thread. send() adds to the
 * queue and wakes run(), which takes the oldest request, has exchange() fetch its reply and hands
 * that to the request's callback. The queue, the stop flag and the pointer to the open stream are
 * shared between threads under one mutex. Nothing clears the stop flag again, so a stopped worker
 * stays stopped.
 */
#include "announcements/AnnouncementWorker.h"

namespace
{
constexpr int maxRedirects = 5;

// JUCE loads libcurl when a request is first made and dereferences what it found without
// looking; a machine without the library must get no request rather than a crash.
bool networkAvailable()
{
   #if JUCE_LINUX && JUCE_USE_CURL && JUCE_LOAD_CURL_SYMBOLS_LAZILY
    // The search runs once, on the first call; later calls reuse its answer.
    static const bool available = []
    {
        juce::DynamicLibrary libcurl;
        for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
            if (libcurl.open (name) && libcurl.getFunction ("curl_easy_init") != nullptr)
                return true;
        return false;
    }();
    return available;
   #else
    return true;
   #endif
}
} // namespace

AnnouncementWorker::AnnouncementWorker() : juce::Thread ("DOZA ZIRO announcements") {}

AnnouncementWorker::~AnnouncementWorker()
{
    // The thread must have ended before the members it uses are destroyed.
    stop();
}

void AnnouncementWorker::send (Request request)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // A request sent after stop() is dropped and its onReply never runs.
        if (stopping)
            return;
        waiting.push_back (std::move (request));
    }

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::background);
    // A notification that arrives before run() reaches its wait is remembered, so the request is
    // not left lying.
    notify();
}

void AnnouncementWorker::stop()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        waiting.clear();
        signalThreadShouldExit();
        // JUCE's streams may be cancelled from another thread: the blocking call returns soon.
        if (activeStream != nullptr)
            activeStream->cancel();
    }
    notify();
    // Waits without limit, so onReply must not call stop(): the worker would wait for itself.
    waitForThreadToExit (-1);
}

void AnnouncementWorker::run()
{
    while (! threadShouldExit())
    {
        if (auto request = takeNext())
        {
            auto reply = exchange (*request);
            if (threadShouldExit())
                return;
            // The lock is free here, so the callback may call send().
            if (request->onReply)
                request->onReply (std::move (reply));
        }
        else
        {
            wait (-1);
        }
    }
}

std::optional<AnnouncementWorker::Request> AnnouncementWorker::takeNext()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (waiting.empty())
        return std::nullopt;
    auto request = std::move (waiting.front());
    waiting.pop_front();
    return request;
}

std::optional<juce::MemoryBlock> AnnouncementWorker::exchange (const Request& request)
{
    if (! networkAvailable())
        return std::nullopt;

    // The parameters stay in the address, also for the POST, which carries no body.
    juce::WebInputStream stream (request.address(), false);
    stream.withConnectionTimeout (request.timeoutMs).withNumRedirectsToFollow (maxRedirects);
    if (request.post)
        stream.withCustomRequestCommand ("POST");

    {
        // Checking the flag and publishing the stream under one lock leaves no gap: either stop()
        // finds the stream to cancel, or this sees the flag.
        const std::lock_guard<std::mutex> guard (lock);
        if (stopping)
            return std::nullopt;
        activeStream = &stream;
    }

    std::optional<juce::MemoryBlock> reply;
    if (stream.connect (nullptr) && ! stream.isError())
        reply = readBounded (stream, request.maxReplyBytes);

    // The pointer is cleared under the lock before the stream goes out of scope, so stop() never
    // cancels a destroyed one.
    const std::lock_guard<std::mutex> guard (lock);
    activeStream = nullptr;
    return reply;
}

std::optional<juce::MemoryBlock> AnnouncementWorker::readBounded (juce::InputStream& stream, int maxBytes)
{
    juce::MemoryOutputStream body;
    char chunk[8192];

    while (! threadShouldExit())
    {
        const auto bytesRead = stream.read (chunk, (int) sizeof (chunk));
        if (bytesRead <= 0)
            return body.getMemoryBlock();
        // Checked before writing: with a limit of 10000, a first chunk of 8192 is kept and a
        // second of 8192 gives up.
        if (body.getDataSize() + (size_t) bytesRead > (size_t) maxBytes)
            return std::nullopt;
        body.write (chunk, (size_t) bytesRead);
    }
    return std::nullopt;
}
