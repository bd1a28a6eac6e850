#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 (a free port of its own) for the announcement tests. It
// records every request it reads and answers each with the reply it was last given, or keeps
// the connection open without a word.
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Received
    {
        juce::String requestLine; // "GET /path?query HTTP/1.1"
        juce::StringPairArray headers;
        juce::MemoryBlock body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    juce::String address() const; // "http://127.0.0.1:<port>"

    void answerWith (std::string body, int status = 200);
    // Each answer waits this long after its request has been recorded.
    void delayAnswers (int milliseconds);
    void neverAnswer();

    std::vector<Received> received() const;
    std::vector<juce::String> requestLines() const;
    // Blocks this thread (the message loop does not run) until that many requests have come.
    bool waitForRequests (size_t count, int timeoutMs) const;

private:
    void run() override;
    void serve (std::unique_ptr<juce::StreamingSocket> connection);

    juce::StreamingSocket listener;
    mutable std::mutex lock;
    mutable std::condition_variable requestsChanged;
    std::vector<Received> requests;
    std::vector<std::unique_ptr<juce::StreamingSocket>> silentConnections;
    std::string replyBody = "{}";
    int replyStatus = 200;
    int replyDelayMs = 0;
    bool silent = false;
};
