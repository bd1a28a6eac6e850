#pragma once

#include "announcements/Announcement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A light panel that shows one announcement: title and message on the left, an underlined link
// label near the right and a close mark "X" at the right edge. It knows nothing of the network
// or the editor; its owner fills it, wires the two callbacks, places it and deletes it.
class AnnouncementBanner : public juce::Component
{
public:
    std::function<void (const juce::String& linkUrl)> onLinkClick;
    std::function<void (const juce::String& announcementId)> onDismiss;

private:
    Announcement announcement;
    juce::Rectangle<int> closeBounds; // in the banner's own coordinates; set by resized
    juce::Rectangle<int> linkBounds;
    bool closeHovered = false; // at the last mouse move; leaving the banner does not clear them
    bool linkHovered = false;

public:
    AnnouncementBanner();
    ~AnnouncementBanner() override;

    void setAnnouncement (const Announcement& newAnnouncement);

    juce::Rectangle<int> getCloseBounds() const noexcept { return closeBounds; }
    juce::Rectangle<int> getLinkBounds() const noexcept { return linkBounds; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static juce::Font titleFont();
    static juce::Font messageFont();
    static juce::Font linkFont();
    static juce::Font closeFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnouncementBanner)
};
