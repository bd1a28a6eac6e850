#pragma once

#include "announcements/Announcement.h"
#include "announcements/AnnouncementBanner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class REDADEROAudioProcessor;

// The editor's part in the announcements: a second after start, the processor fetches the list;
// its first record is shown in a banner along the editor's top edge and reported "shown"; the
// banner's link opens in the browser and reports "clicked", its close mark reports "dismissed",
// and either removes the banner. All of it runs on the message thread; the network work runs on
// the processor's own thread, so nothing here waits for the server.
//
// The editor owns one, declared after its other children, starts it at the end of its
// constructor and calls layOut from its resized.
class AnnouncementHooks : private juce::Timer
{
private:
    juce::Component& editor;
    REDADEROAudioProcessor& processor;

    std::unique_ptr<AnnouncementBanner> announcementBanner; // empty until a banner is shown
    bool announcementShown = false;
    bool checkScheduled = false;

public:
    static constexpr int checkDelayMs = 1000;

    AnnouncementHooks (juce::Component& editorToDecorate, REDADEROAudioProcessor& processorToAsk);
    ~AnnouncementHooks() override;

    // Schedules the one check of this editor's life; later calls change nothing.
    void start();

    // Gives the banner its place while it is shown; the editor's resized calls it.
    void layOut();

    AnnouncementBanner* getBanner() const noexcept { return announcementBanner.get(); }
    bool isBannerShown() const noexcept { return announcementShown; }

    // (10, 5, width - 20, min (height, 60) - 10), each limited below by 0.
    static juce::Rectangle<int> bannerBounds (int editorWidth, int editorHeight);

private:
    void timerCallback() override;

    void runAnnouncementCheck();
    void showAnnouncementBanner();
    void openAnnouncementLink (const juce::String& address, const Announcement& record);
    void dismissAnnouncement (const Announcement& record);
    void postReport (const Announcement& record, const juce::String& action);
    void postRemoval();
    void removeAnnouncementBanner();

    JUCE_DECLARE_WEAK_REFERENCEABLE (AnnouncementHooks)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnouncementHooks)
};
