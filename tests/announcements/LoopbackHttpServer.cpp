/*
 * Accepts connections on a thread of its own and serves them one at a time: it reads a request,
 * records it, then answers or parks the connection. The test's threads set the reply and read the
 * record under the same mutex that the serving thread takes. Recording comes before answering, so
 * a client that has its reply can count on finding its request in the record.
 */
#include "LoopbackHttpServer.h"

#include <cerrno>
#include <chrono>

namespace
{
// This limits each single wait for the socket, not a whole request; it starts afresh with every
// piece.
constexpr int readTimeoutMs = 5000;

bool readSome (juce::StreamingSocket& socket, std::string& into)
{
    if (socket.waitUntilReady (true, readTimeoutMs) != 1)
        return false;
    char buffer[4096];
    // With false, read returns what has arrived; true would hold a short request until 4096 bytes
    // had come.
    const auto n = socket.read (buffer, (int) sizeof (buffer), false);
    // Zero after a ready signal means that the client has closed the connection.
    if (n <= 0)
        return false;
    into.append (buffer, (size_t) n);
    return true;
}

// Accepted sockets are non-blocking: each write waits until the client can take more.
bool writeAll (juce::StreamingSocket& socket, const char* data, size_t size)
{
    while (size > 0)
    {
        if (socket.waitUntilReady (false, readTimeoutMs) != 1)
            return false;
        const auto chunk = (int) std::min<size_t> (size, 65536);
        const auto written = socket.write (data, chunk);
        // The socket can fill up between the wait and the write; that is no failure, so go back
        // and wait again.
        if (written < 0 && errno == EAGAIN)
            continue;
        if (written <= 0)
            return false;
        // A write may take only part of the chunk, so advance by what was really sent.
        data += written;
        size -= (size_t) written;
    }
    return true;
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer() : juce::Thread ("loopback http server")
{
    // Port 0 lets the system pick a free port. Listening before the thread starts means address()
    // is valid and clients can connect as soon as the constructor returns.
    if (! listener.createListener (0, "127.0.0.1"))
        throw std::runtime_error ("cannot listen on 127.0.0.1");
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag goes up before the close, so the woken loop finds it set. Parked connections are
    // cleared last, after the thread has been told to stop and waited for.
    signalThreadShouldExit();
    listener.close(); // wakes the accept
    stopThread (10000);
    const std::lock_guard<std::mutex> guard (lock);
    silentConnections.clear();
}

juce::String LoopbackHttpServer::address() const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort());
}

// Also ends silence for later requests; connections already parked stay unanswered.
void LoopbackHttpServer::answerWith (std::string body, int status)
{
    const std::lock_guard<std::mutex> guard (lock);
    replyBody = std::move (body);
    replyStatus = status;
    silent = false;
}

void LoopbackHttpServer::delayAnswers (int milliseconds)
{
    const std::lock_guard<std::mutex> guard (lock);
    replyDelayMs = milliseconds;
}

void LoopbackHttpServer::neverAnswer()
{
    const std::lock_guard<std::mutex> guard (lock);
    silent = true;
}

std::vector<LoopbackHttpServer::Received> LoopbackHttpServer::received() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

std::vector<juce::String> LoopbackHttpServer::requestLines() const
{
    std::vector<juce::String> lines;
    // received() takes the lock itself; holding it here as well would deadlock, as std::mutex is
    // not recursive.
    for (const auto& request : received())
        lines.push_back (request.requestLine);
    return lines;
}

// Returns at once if enough requests are already recorded, and false when the time runs out.
bool LoopbackHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (lock);
    return requestsChanged.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                                     [&] { return requests.size() >= count; });
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
        if (connection == nullptr || threadShouldExit())
            return;
        serve (std::move (connection));
    }
}

void LoopbackHttpServer::serve (std::unique_ptr<juce::StreamingSocket> connection)
{
    std::string data;
    std::string::size_type headerEnd;
    // The header may come in pieces, so read until its closing blank line. A client that stops
    // before that is dropped unrecorded.
    while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
        if (! readSome (*connection, data))
            return;

    Received request;
    const auto lines = juce::StringArray::fromLines (juce::String (data.substr (0, headerEnd)));
    request.requestLine = lines[0];
    // Splitting at the first colon keeps later ones in the value, such as the port in Host.
    for (int i = 1; i < lines.size(); ++i)
        request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                             lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    const auto bodyLength = (size_t) request.headers.getValue ("Content-Length", "0").getLargeIntValue();
    // The last header read may have brought part of the body along; the 4 skips the blank line's
    // own characters.
    auto body = data.substr (headerEnd + 4);
    while (body.size() < bodyLength)
        if (! readSome (*connection, body))
            break;
    request.body.append (body.data(), body.size());

    std::string reply;
    int delayMs = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);
        requests.push_back (request);
        requestsChanged.notify_all();

        if (silent)
        {
            // Keeping the socket alive is what makes the silence: destroying it would close the
            // connection and end the client's wait.
            silentConnections.push_back (std::move (connection));
            return;
        }
        reply = "HTTP/1.1 " + std::to_string (replyStatus) + " Reply\r\n"
              + "Content-Type: application/json\r\n"
              + "Content-Length: " + std::to_string (replyBody.size()) + "\r\n"
              + "Connection: close\r\n\r\n" + replyBody;
        // Copied so that the sleep runs without the lock; otherwise received() and
        // waitForRequests() would stall for the whole delay.
        delayMs = replyDelayMs;
    }
    if (delayMs > 0)
        juce::Thread::sleep (delayMs);
    // A client that stops reading early makes the write fail; that is its business.
    writeAll (*connection, reply.data(), reply.size());
}
