/*
 * Runs the hooks with a real processor against a local HTTP server and a fake browser. A host
 * starts the hooks, which ask for the list after a second, show a banner, report it shown, and on
 * a click report again and remove the banner. The tests follow this through the server's request
 * log and the browser's launches, pumping messages while they wait. The processor and its list
 * outlive the hosts, so a later host in the same test sees what an earlier one fetched.
 */
#include "../editor/ComponentRendering.h"
#include "AnnouncementTestSupport.h"
#include "BinaryData.h"
#include "announcements/AnnouncementHooks.h"
#include "editor/UiAssets.h"

#include <gtest/gtest.h>

using namespace announcementTests;

namespace
{
// Stands in for the editor: a 413 x 434 parent that owns the hooks, starts them when built and
// lays the banner out from its resized, as the editor does.
struct HostComponent : juce::Component
{
    explicit HostComponent (REDADEROAudioProcessor& processor) : hooks (*this, processor)
    {
        // The size change calls resized at once, so layOut runs here before start and while there
        // is no banner yet.
        setSize (413, 434);
        hooks.start();
    }

    void resized() override { hooks.layOut(); }

    // As a member this is destroyed before the Component base, so the hooks go while their parent
    // is still a component.
    AnnouncementHooks hooks;
};

int countActions (const LoopbackHttpServer& server, const juce::String& action)
{
    int count = 0;
    // The ampersands on both sides make the whole value match, so the action must be followed by
    // another parameter to be counted. The log covers the whole test, and counts add up across
    // hosts.
    for (const auto& line : server.requestLines())
        count += line.contains ("&action=" + action + "&") ? 1 : 0;
    return count;
}

struct AnnouncementHooksTest : testing::Test
{
    AnnouncementHooksTest() { server.answerWith (twoAnnouncements()); }

    bool waitForBanner (HostComponent& host)
    {
        return pumpUntil ([&] { return host.hooks.isBannerShown(); }, 10000);
    }

    bool waitForRequests (size_t count)
    {
        return pumpUntil ([&] { return server.received().size() >= count; }, 10000);
    }

    // Takes the banner's own coordinates: 250, 25 is on the link and 370, 25 on the close mark. A
    // failed assertion here only leaves this helper, and the calling test goes on.
    void click (HostComponent& host, int x, int y)
    {
        auto* banner = host.hooks.getBanner();
        ASSERT_NE (banner, nullptr);
        banner->mouseDown (rendering::mouseAt (*banner, x, y));
    }

    FakeBrowser browser;
    LoopbackHttpServer server;
    // Declared after the server because its initialiser needs the server's endpoint. Members are
    // destroyed in reverse, so the processor goes first and the server is still there for it.
    std::unique_ptr<REDADEROAudioProcessor> processor = std::make_unique<REDADEROAudioProcessor> (endpointFor (server));
};
} // namespace

TEST_F (AnnouncementHooksTest, ShowsTheFirstRecordASecondAfterStartAndReportsItShownOnce)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    HostComponent host (*processor);
    juce::Component sibling;
    host.addAndMakeVisible (sibling);

    // Stops 150 ms short of the second, which leaves room for a slow pump.
    pumpFor (850);
    EXPECT_TRUE (server.received().empty()) << "nothing is asked before a second has passed";
    EXPECT_EQ (host.hooks.getBanner(), nullptr);

    ASSERT_TRUE (waitForBanner (host));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    auto* banner = host.hooks.getBanner();
    ASSERT_NE (banner, nullptr);
    EXPECT_EQ (banner->getParentComponent(), &host);
    // The sibling was added before the banner came, so the banner has to go in front of it to have
    // the last index.
    EXPECT_EQ (host.getIndexOfChildComponent (banner), host.getNumChildComponents() - 1) << "above every other child";
    // The host is 413 wide, and margins of 10 on both sides leave 393.
    EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (10, 5, 393, 50));
    EXPECT_TRUE (banner->isVisible());

    ASSERT_TRUE (waitForRequests (2));
    // Gives a second shown report time to arrive, without which the count of two below would not
    // prove that it is sent once.
    pumpFor (300);
    const auto lines = server.requestLines();
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_TRUE (lines[0].startsWith ("GET /api/announcements?plugin=doza-ziro&"));
    EXPECT_TRUE (lines[1].startsWith ("POST /api/analytics/announcement?announcement_id=a1&action=shown&"));
}

TEST_F (AnnouncementHooksTest, TheLinkOpensInTheBrowserReportsClickedAndTheBannerGoes)
{
    HostComponent host (*processor);
    ASSERT_TRUE (waitForBanner (host));
    click (host, 250, 25);

    ASSERT_TRUE (browser.waitForLaunches (1, 10000));
    EXPECT_EQ (browser.launches(), juce::StringArray ("https://example.com/sale"));
    ASSERT_TRUE (pumpUntil ([&] { return countActions (server, "clicked") == 1; }, 10000));
    EXPECT_TRUE (server.requestLines().back().contains ("announcement_id=a1&action=clicked&"));
    ASSERT_TRUE (pumpUntil ([&] { return host.hooks.getBanner() == nullptr; }, 1000));
    EXPECT_FALSE (host.hooks.isBannerShown());
    // The banner was the host's only child, so none may be left behind.
    EXPECT_EQ (host.getNumChildComponents(), 0);
}

TEST_F (AnnouncementHooksTest, TheCloseMarkReportsDismissedAndOpensNothing)
{
    HostComponent host (*processor);
    ASSERT_TRUE (waitForBanner (host));
    click (host, 370, 25);

    ASSERT_TRUE (pumpUntil ([&] { return countActions (server, "dismissed") == 1; }, 10000));
    ASSERT_TRUE (pumpUntil ([&] { return host.hooks.getBanner() == nullptr; }, 1000));
    // Something that must not happen needs time in which it could, so the checks come after a
    // pause.
    pumpFor (300);
    EXPECT_TRUE (browser.launches().isEmpty());
    EXPECT_EQ (countActions (server, "clicked"), 0);
}

TEST_F (AnnouncementHooksTest, ALinkThatIsNotHttpIsNotOpenedButStillReportedAndRemoved)
{
    for (const auto* link : { "file:///etc/passwd", "" })
    {
        SCOPED_TRACE (link);
        server.answerWith (std::string (R"({"announcements": [{"id": "f1", "link_url": ")") + link + R"("}]})");
        HostComponent host (*processor);
        ASSERT_TRUE (waitForBanner (host));
        // Both rounds share one server log, so the clicked reports of the first round are counted
        // before the second click.
        const auto before = countActions (server, "clicked");
        click (host, 250, 25);

        ASSERT_TRUE (pumpUntil ([&] { return countActions (server, "clicked") == before + 1; }, 10000));
        ASSERT_TRUE (pumpUntil ([&] { return host.hooks.getBanner() == nullptr; }, 1000));
    }
    pumpFor (300);
    EXPECT_TRUE (browser.launches().isEmpty());
}

TEST_F (AnnouncementHooksTest, AnEditorClosedWithinASecondAsksNothing)
{
    {
        HostComponent host (*processor);
        pumpFor (500);
    }
    // Together with the 500 ms above this passes the moment at which the request would have gone
    // out.
    pumpFor (1000);
    EXPECT_TRUE (server.received().empty());
}

TEST_F (AnnouncementHooksTest, AnEditorClosedDuringTheRequestGetsNoBannerWhileTheListIsStillReplaced)
{
    // The delay keeps the answer back until the host below has been destroyed, so it arrives with
    // no editor to show it.
    server.delayAnswers (300);
    {
        HostComponent host (*processor);
        ASSERT_TRUE (waitForRequests (1));
    }
    // The list belongs to the processor, so it is filled even though the host that asked is gone.
    ASSERT_TRUE (pumpUntil ([&] { return processor->announcements.size() == 2; }, 10000));
    pumpFor (300);
    EXPECT_EQ (server.received().size(), 1u) << "no shown report";
}

TEST_F (AnnouncementHooksTest, AnEmptyListShowsNothing)
{
    server.answerWith (R"({"announcements": []})");
    HostComponent host (*processor);
    ASSERT_TRUE (waitForRequests (1));
    pumpFor (500);
    EXPECT_EQ (host.hooks.getBanner(), nullptr);
    EXPECT_EQ (server.received().size(), 1u);
}

TEST_F (AnnouncementHooksTest, ALaterEditorShowsTheEarlierListWhenItsOwnRequestFails)
{
    {
        HostComponent first (*processor);
        ASSERT_TRUE (waitForBanner (first));
    }
    // A body that is not JSON leaves the processor's list as it was, so the second host still has
    // the first one's records to show.
    server.answerWith ("<html>Service unavailable</html>", 503);
    HostComponent second (*processor);
    ASSERT_TRUE (waitForBanner (second));
    ASSERT_TRUE (pumpUntil ([&] { return countActions (server, "shown") == 2; }, 10000));
    EXPECT_TRUE (server.requestLines().back().contains ("announcement_id=a1&action=shown&"));
}

TEST_F (AnnouncementHooksTest, AReportAfterTheEditorClosedGoesOutWhileTheProcessorLives)
{
    {
        HostComponent host (*processor);
        ASSERT_TRUE (waitForBanner (host));
        // Waits for the list request and the shown report, so that the click's report is the only
        // one still to come when the host closes.
        ASSERT_TRUE (waitForRequests (2));
        click (host, 250, 25);
    }
    ASSERT_TRUE (pumpUntil ([&] { return countActions (server, "clicked") == 1; }, 10000));

    {
        HostComponent host (*processor);
        ASSERT_TRUE (waitForBanner (host));
        // Five requests: list, shown and clicked from the first host, then list and shown from
        // this one.
        ASSERT_TRUE (waitForRequests (5));
        click (host, 370, 25);
    }
    // No messages are pumped between the click and this reset, so the processor is gone before the
    // dismissed report can go out.
    processor.reset();
    pumpFor (500);
    EXPECT_EQ (countActions (server, "dismissed"), 0) << "no report for a processor that has gone";
}

// A look at the banner over the editor's background, in a real window.
TEST_F (AnnouncementHooksTest, ScreenshotOfTheBannerOverTheBackground)
{
    struct Window : HostComponent
    {
        using HostComponent::HostComponent;
        void paint (juce::Graphics& g) override
        {
            g.drawImage (background, getLocalBounds().toFloat());
        }
        juce::Image background = loadUiImage ("DOZA_2_BG_2.png", BinaryData::DOZA_2_BG_2_png, BinaryData::DOZA_2_BG_2_pngSize);
    } window (*processor);

    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (waitForBanner (window));
    // Hovers over the link so that the picture shows its darker colour.
    window.hooks.getBanner()->mouseMove (rendering::mouseAt (*window.hooks.getBanner(), 250, 25, {}));
    pumpFor (200);

    const auto shot = window.createComponentSnapshot (window.getLocalBounds());
    const auto file = juce::File (DOZA_ANNOUNCEMENT_SCREENSHOT_DIR).getChildFile ("announcement-banner.png");
    // FileOutputStream appends to a file that exists, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
    EXPECT_EQ (shot.getPixelAt (200, 30), juce::Colour (0xFFF0EBE5));
}
