#include "announcements/AnnouncementHooks.h"

#include "announcements/AnnouncementLink.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <utility>

AnnouncementHooks::AnnouncementHooks (juce::Component& editorToDecorate, REDADEROAudioProcessor& processorToAsk)
    : editor (editorToDecorate), processor (processorToAsk)
{
}

// The banner is a child of the editor and goes with the hooks; jobs still queued for them find
// them gone and do nothing.
AnnouncementHooks::~AnnouncementHooks() = default;

void AnnouncementHooks::start()
{
    if (std::exchange (checkScheduled, true))
        return;
    // A timer of our own rather than a free-standing delayed call: it dies with the editor, so
    // nothing is left pending once the window has closed.
    startTimer (checkDelayMs);
}

void AnnouncementHooks::layOut()
{
    if (announcementShown && announcementBanner != nullptr)
        announcementBanner->setBounds (bannerBounds (editor.getWidth(), editor.getHeight()));
}

juce::Rectangle<int> AnnouncementHooks::bannerBounds (int editorWidth, int editorHeight)
{
    return { 10, 5, std::max (0, editorWidth - 20), std::max (0, std::min (editorHeight, 60) - 10) };
}

void AnnouncementHooks::timerCallback()
{
    stopTimer();
    runAnnouncementCheck();
}

void AnnouncementHooks::runAnnouncementCheck()
{
    // The reply replaces the processor's list even if this editor has gone by then; the banner
    // work only happens while it is still here.
    processor.fetchAnnouncements ([self = juce::WeakReference<AnnouncementHooks> (this)]
    {
        if (auto* hooks = self.get())
            hooks->showAnnouncementBanner();
    });
}

void AnnouncementHooks::showAnnouncementBanner()
{
    if (processor.announcements.empty())
        return;

    const auto record = processor.announcements.front();
    const juce::WeakReference<AnnouncementHooks> self (this);

    announcementBanner = std::make_unique<AnnouncementBanner>();
    announcementBanner->setAnnouncement (record);
    announcementBanner->onLinkClick = [self, record] (const juce::String& address)
    {
        if (auto* hooks = self.get())
            hooks->openAnnouncementLink (address, record);
    };
    announcementBanner->onDismiss = [self, record] (const juce::String&)
    {
        if (auto* hooks = self.get())
            hooks->dismissAnnouncement (record);
    };

    editor.addAndMakeVisible (*announcementBanner);
    announcementBanner->toFront (false);
    announcementShown = true;

    // Handing the report over is all it takes: the banner gets its size right after, without
    // waiting for the server.
    processor.reportAnnouncementEvent (record.id, "shown");
    editor.resized();
}

void AnnouncementHooks::openAnnouncementLink (const juce::String& address, const Announcement& record)
{
    // Only http and https go to the browser; anything else is still reported and removed.
    openLinkInBrowser (address);
    postReport (record, "clicked");
    postRemoval();
}

void AnnouncementHooks::dismissAnnouncement (const Announcement& record)
{
    postReport (record, "dismissed");
    postRemoval();
}

// Posted, not run in place: the banner's mouse handler is still on the stack. The report goes
// out as long as the plug-in instance exists, whether or not the editor still does.
void AnnouncementHooks::postReport (const Announcement& record, const juce::String& action)
{
    juce::MessageManager::callAsync ([weakProcessor = juce::WeakReference<REDADEROAudioProcessor> (&processor),
                                      id = record.id, action]
    {
        if (auto* p = weakProcessor.get())
            p->reportAnnouncementEvent (id, action);
    });
}

void AnnouncementHooks::postRemoval()
{
    juce::MessageManager::callAsync ([self = juce::WeakReference<AnnouncementHooks> (this)]
    {
        if (auto* hooks = self.get())
            hooks->removeAnnouncementBanner();
    });
}

void AnnouncementHooks::removeAnnouncementBanner()
{
    announcementBanner.reset();
    announcementShown = false;
    editor.resized();
}
