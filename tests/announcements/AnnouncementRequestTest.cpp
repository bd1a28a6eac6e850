/*
 * Drives the processor's announcement fetches and event reports against a real HTTP server on the
 * loopback interface and checks what reaches the wire, in what order, and how long a silent server
 * is waited on. A fetch is followed from the client's side, by turning the message loop until its
 * callback runs; a report is followed from the server's side, by waiting until the request is
 * recorded. Where a test has both a server and a processor or worker, the server is declared first
 * and so outlives its client.
 */
#include "AnnouncementTestSupport.h"
#include "announcements/AnnouncementWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace announcementTests;

TEST (AnnouncementRequests, ListRequestIsAGetWithTheThreeFieldsEscaped)
{
    struct Case
    {
        const char* device;
        const char* edition;
        const char* requestLine;
    };

    // Raw &, =, space, + and # would alter the query, so they go out as %26, %3D, %20, %2B and
    // %23, while ~ and round brackets stay. Other text is escaped by UTF-8 byte: C3 A9 becomes
    // %C3%A9. An empty value leaves the bare name, license_type, without an equals sign.
    for (const auto& c : {
             Case { "a&b=c d", "standard",
                    "GET /api/announcements?plugin=doza-ziro&license_type=standard&device_fingerprint=a%26b%3Dc%20d HTTP/1.1" },
             Case { "plus+hash#tilde~(x)", "pro",
                    "GET /api/announcements?plugin=doza-ziro&license_type=pro&device_fingerprint=plus%2Bhash%23tilde~(x) HTTP/1.1" },
             Case { "d\xc3\xa9j\xc3\xa0", "",
                    "GET /api/announcements?plugin=doza-ziro&license_type&device_fingerprint=d%C3%A9j%C3%A0 HTTP/1.1" },
         })
    {
        SCOPED_TRACE (c.device);
        LoopbackHttpServer server;
        // The third case needs fromUTF8: juce::String takes a plain char pointer as ASCII.
        REDADEROAudioProcessor processor (endpointFor (server, juce::String::fromUTF8 (c.device), c.edition));
        ASSERT_TRUE (fetchAndWait (processor));

        // The server records a request before it answers, so the entry is there once the fetch is
        // done.
        const auto requests = server.received();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].requestLine, c.requestLine);
        EXPECT_EQ (requests[0].body.getSize(), 0u);
        // The address has a colon after http too, so the port is what follows the last one.
        EXPECT_EQ (requests[0].headers.getValue ("Host", {}), "127.0.0.1:" + server.address().fromLastOccurrenceOf (":", false, false));
    }
}

TEST (AnnouncementRequests, ReportIsAPostWithoutBodyWithItsFourFieldsInOrder)
{
    struct Case
    {
        const char* id;
        const char* action;
        const char* edition;
        const char* requestLine;
    };

    for (const auto& c : {
             Case { "a1", "shown", "standard",
                    "POST /api/analytics/announcement?announcement_id=a1&action=shown&device_fingerprint=x%26y%3Dz%20w&license_type=standard HTTP/1.1" },
             Case { "7 & =x", "clicked", "standard",
                    "POST /api/analytics/announcement?announcement_id=7%20%26%20%3Dx&action=clicked&device_fingerprint=x%26y%3Dz%20w&license_type=standard HTTP/1.1" },
             Case { "", "dismissed", "",
                    "POST /api/analytics/announcement?announcement_id&action=dismissed&device_fingerprint=x%26y%3Dz%20w&license_type HTTP/1.1" },
         })
    {
        SCOPED_TRACE (c.id);
        LoopbackHttpServer server;
        REDADEROAudioProcessor processor (endpointFor (server, "x&y=z w", c.edition));
        processor.reportAnnouncementEvent (c.id, c.action);
        // The report call hands back no completion, so the server's record is what the test waits
        // for.
        ASSERT_TRUE (server.waitForRequests (1, 10000));

        const auto requests = server.received();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].requestLine, c.requestLine);
        EXPECT_EQ (requests[0].body.getSize(), 0u);
        // A missing Content-Length passes as well as an explicit 0.
        EXPECT_EQ (requests[0].headers.getValue ("Content-Length", "0"), "0");
    }
}

TEST (AnnouncementRequests, ReportsGoOutOneAtATimeInTheOrderGiven)
{
    LoopbackHttpServer server;
    REDADEROAudioProcessor processor (endpointFor (server));
    // Letting the fetch finish first fixes the GET at index 0; the reports then take 1 to 3.
    ASSERT_TRUE (fetchAndWait (processor));
    for (const auto* action : { "shown", "clicked", "dismissed" })
        processor.reportAnnouncementEvent ("a1", action);
    // Stopping here when fewer than four requests arrive also keeps the indexing below in range.
    ASSERT_TRUE (server.waitForRequests (4, 10000));

    const auto lines = server.requestLines();
    EXPECT_TRUE (lines[0].startsWith ("GET /api/announcements?"));
    EXPECT_TRUE (lines[1].contains ("&action=shown&"));
    EXPECT_TRUE (lines[2].contains ("&action=clicked&"));
    EXPECT_TRUE (lines[3].contains ("&action=dismissed&"));
}

// The time-out is given explicitly: JUCE's curl layer would otherwise wait for ever.
TEST (AnnouncementRequests, ASilentServerHoldsAReportOnlyForItsTimeOut)
{
    LoopbackHttpServer server;
    // A silent server still accepts the next connection, so the second report can arrive while the
    // first is unanswered.
    server.neverAnswer();
    REDADEROAudioProcessor processor (endpointFor (server));
    processor.reportAnnouncementEvent ("a1", "shown");
    processor.reportAnnouncementEvent ("a1", "dismissed");
    ASSERT_TRUE (server.waitForRequests (1, 10000));

    // The gap between the two arrivals shows how long the first report held up the second. The
    // lower limit rules out their being sent side by side; the 20 s wait exceeds the upper limit,
    // so a moderately late arrival fails with its measured time.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (server.waitForRequests (2, 20000)) << "the first report never gave up";
    const auto heldMs = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GT (heldMs, 3000.0);
    EXPECT_LT (heldMs, 12000.0);
}

TEST (AnnouncementRequests, TheMessageThreadRunsOnWhileTheServerIsSilentAndTheProcessorGoesAtOnce)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    auto processor = std::make_unique<REDADEROAudioProcessor> (endpointFor (server));

    bool fetched = false;
    processor->fetchAnnouncements ([&fetched] { fetched = true; });
    processor->reportAnnouncementEvent ("a1", "shown");
    // From here the fetch is on the wire and the report waits behind it.
    ASSERT_TRUE (server.waitForRequests (1, 10000));

    struct Ticker : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } ticker;
    // A 10 ms timer could fire about 100 times in the second; asking for more than 40 leaves room
    // for a loaded machine.
    ticker.startTimer (10);
    pumpFor (1000);
    ticker.stopTimer();
    EXPECT_GT (ticker.ticks, 40) << "timers must keep firing while the request waits";
    EXPECT_FALSE (fetched);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    processor.reset();
    const auto destroyMs = juce::Time::getMillisecondCounterHiRes() - start;
    std::cout << "[ measured ] destroying the processor during a silent request took " << destroyMs << " ms\n";
    EXPECT_LT (destroyMs, 2500.0) << "the request's 30 s time-out must not be waited out";

    // Turning the loop again gives a completion that was already queued its chance to run.
    pumpFor (200);
    EXPECT_FALSE (fetched) << "a destroyed processor takes in no reply";
    EXPECT_EQ (server.received().size(), 1u) << "the waiting report is dropped with its processor";
}

TEST (AnnouncementRequests, AnUnreachableServerStillCompletesTheFetch)
{
    // The server lives only for the block below, which leaves a well-formed address whose listener
    // is closed.
    juce::String address;
    {
        LoopbackHttpServer closed;
        address = closed.address();
    }
    REDADEROAudioProcessor processor ({ address, "standard", juce::String ("device-1") });
    // This entry shows that a failed fetch leaves the list as it was instead of emptying it.
    processor.announcements.push_back ({ "kept", {}, {}, {}, {}, {} });
    // True means that the completion callback ran, not that a reply came.
    EXPECT_TRUE (fetchAndWait (processor));
    ASSERT_EQ (processor.announcements.size(), 1u);
    EXPECT_EQ (processor.announcements[0].id, "kept");
}

TEST (AnnouncementRequests, TheBuildSettingsGiveAStableHashedDeviceIdentifierAndALoopbackServer)
{
    const auto endpoint = AnnouncementEndpoint::fromBuildSettings();
    // Test builds must never reach another machine.
    EXPECT_TRUE (endpoint.serverAddress.startsWith ("http://127.0.0.1")) << endpoint.serverAddress;
    EXPECT_FALSE (endpoint.serverAddress.endsWithChar ('/'));
    EXPECT_TRUE (endpoint.editionWord.isNotEmpty());

    const auto device = endpoint.device();
    // 64 hex digits stand for 32 bytes. A second call must give the same text, and the raw machine
    // identifier must not show up in it.
    EXPECT_EQ (device.length(), 64);
    EXPECT_TRUE (device.containsOnly ("0123456789abcdef")) << device;
    EXPECT_EQ (device, hashedDeviceIdentifier());
    EXPECT_FALSE (device.contains (juce::SystemStats::getUniqueDeviceID()));
    EXPECT_TRUE (makerWebsiteAddress().startsWith ("https://"));
}

TEST (AnnouncementRequests, RepliesAreReadUpToTheirBoundAndNoFurther)
{
    constexpr int bound = 100000;
    // The sizes straddle the limit: 99999 and 100000 bytes must arrive whole, while 100001 and
    // 400000 must give no reply at all, not a shortened one.
    for (const auto size : { 0, 1, bound - 1, bound, bound + 1, 4 * bound })
    {
        SCOPED_TRACE (size);
        LoopbackHttpServer server;
        server.answerWith (std::string ((size_t) size, 'x'));

        std::mutex lock;
        std::condition_variable done;
        // The outer optional says whether the callback has run, the inner one whether it was given
        // a reply. An empty body is thus a present block of size 0, distinct from a refused one.
        std::optional<std::optional<juce::MemoryBlock>> result;
        {
            // The worker is declared inside this block so that it goes before the result, mutex
            // and condition its callback refers to.
            AnnouncementWorker worker;
            worker.send ({ [&server] { return juce::URL (server.address() + "/x"); }, false, 5000, bound,
                           [&] (std::optional<juce::MemoryBlock> reply)
                           {
                               const std::lock_guard<std::mutex> guard (lock);
                               result = std::move (reply);
                               done.notify_all();
                           } });
            std::unique_lock<std::mutex> guard (lock);
            // This wait does not turn the message loop, so the callback has to come from another
            // thread. The predicate also covers a reply that arrived before the wait began.
            ASSERT_TRUE (done.wait_for (guard, std::chrono::seconds (10), [&] { return result.has_value(); }));
        }
        ASSERT_EQ (result->has_value(), size <= bound);
        if (size <= bound)
        {
            EXPECT_EQ ((*result)->getSize(), (size_t) size);
        }
    }
}
