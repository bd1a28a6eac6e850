/*
 * Checks which announcement addresses may be opened and in what form they reach the browser.
 * browsableLink either refuses an address or returns it trimmed and escaped, and the first two
 * tests call it directly. The last test goes through openLinkInBrowser and a fake browser that
 * records what it was launched with.
 */
#include "AnnouncementTestSupport.h"
#include "announcements/AnnouncementLink.h"

#include <gtest/gtest.h>

using namespace announcementTests;

TEST (AnnouncementLink, OnlyHttpAndHttpsAddressesWithAHostAreOpened)
{
    // Refused are other schemes, local and network paths, addresses with no scheme, and web
    // addresses that lack the double slash or the host. The xhttps case shows that the scheme must
    // match from its first letter.
    for (const auto* address : { "", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x",
                                 "C:\\Windows\\System32\\calc.exe", "\\\\server\\share\\setup.exe", "/usr/bin/xterm",
                                 "mailto:someone@example.com", "example.com", "https://", "https:///path",
                                 "http:example.com", "xhttps://example.com", "https:/example.com" })
    {
        SCOPED_TRACE (address);
        EXPECT_FALSE (browsableLink (address).has_value());
    }
}

TEST (AnnouncementLink, AddressesReachTheBrowserWithShellCharactersEscaped)
{
    struct Case
    {
        const char* address;
        const char* opened;
    };
    // Outer spaces are trimmed and inner ones become %20. Dollar, backtick, double quote and
    // backslash are escaped, while parentheses, ? and & stay. An existing %41 is kept and not
    // turned into %2541.
    for (const auto& c : { Case { "https://example.com/news", "https://example.com/news" },
                           Case { "HTTP://EXAMPLE.COM/", "HTTP://EXAMPLE.COM/" },
                           Case { "  https://example.com/a  ", "https://example.com/a" },
                           Case { "https://example.com/a?b=c d&e", "https://example.com/a?b=c%20d&e" },
                           Case { "https://example.com/$(touch x)`id`\"q\\", "https://example.com/%24(touch%20x)%60id%60%22q%5C" },
                           Case { "https://example.com/%41?q=%24", "https://example.com/%41?q=%24" } })
    {
        SCOPED_TRACE (c.address);
        const auto link = browsableLink (c.address);
        ASSERT_TRUE (link.has_value());
        EXPECT_EQ (link->toString (true), c.opened);
    }
}

TEST (AnnouncementLink, TheBrowserGetsTheAddressAndNoShellRunsWhatIsInIt)
{
    FakeBrowser browser;
    juce::TemporaryFile marker;
    // TemporaryFile only picks a name and creates nothing, so the marker can exist at the end only
    // if a shell ran the touch command.
    const auto injected = "https://example.com/$(touch " + marker.getFile().getFullPathName() + ")";

    EXPECT_TRUE (openLinkInBrowser ("https://example.com/sale?x=1"));
    EXPECT_TRUE (openLinkInBrowser (injected));
    EXPECT_FALSE (openLinkInBrowser ("file:///etc/passwd"));
    ASSERT_TRUE (browser.waitForLaunches (2, 10000));
    pumpFor (300); // time for a third launch, if one had been started

    const auto launches = browser.launches();
    ASSERT_EQ (launches.size(), 2);
    // The launches are separate processes that may record in either order, so the list is searched
    // and not indexed.
    EXPECT_TRUE (launches.contains ("https://example.com/sale?x=1"));
    EXPECT_TRUE (launches.contains ("https://example.com/%24(touch%20" + marker.getFile().getFullPathName().replace (" ", "%20") + ")"));
    EXPECT_FALSE (marker.getFile().exists());
}
