#include "announcements/AnnouncementBanner.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
const juce::Colour panelFill (0xFFF0EBE5); // the editor's background colour
const juce::Colour panelBorder (0x4C696865);
const juce::Colour textColour (0xFF696865);
const juce::Colour linkHoverColour (0xFF3C3C3C);
const juce::Colour closeColour (0xB2696865);
const juce::Colour closeHoverColour (0xFFFF0000);

constexpr float cornerSize = 4.0f;
constexpr int closeColumnWidth = 40;
constexpr int closeSize = 30;
constexpr int linkColumnWidth = 150;
constexpr int linkInset = 10;
constexpr int textInset = 15;
constexpr int textCutForLink = 120;
constexpr int rowHeight = 30;
constexpr int underlineDrop = 8;

int closeColumn (int width) { return std::min (width, closeColumnWidth); }
} // namespace

AnnouncementBanner::AnnouncementBanner()
{
    // Not opaque: the panel is a rounded rectangle, and its corners must show what lies beneath.
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

AnnouncementBanner::~AnnouncementBanner() = default;

void AnnouncementBanner::setAnnouncement (const Announcement& newAnnouncement)
{
    announcement = newAnnouncement;
    repaint();
}

void AnnouncementBanner::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    const auto wasClose = std::exchange (closeHovered, closeBounds.contains (position));
    const auto wasLink = std::exchange (linkHovered, linkBounds.contains (position));

    if (wasClose != closeHovered || wasLink != linkHovered)
        repaint();

    setMouseCursor (closeHovered || linkHovered ? juce::MouseCursor::PointingHandCursor
                                                : juce::MouseCursor::NormalCursor);
}

void AnnouncementBanner::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    if (closeBounds.contains (position))
    {
        if (onDismiss)
            onDismiss (announcement.id);
    }
    else if (linkBounds.contains (position))
    {
        if (onLinkClick)
            onLinkClick (announcement.linkUrl);
    }
}

void AnnouncementBanner::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto left = w - closeColumn (w);

    g.setColour (panelFill);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, cornerSize);
    g.setColour (panelBorder);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) std::max (0, w - 1), (float) std::max (0, h - 1), cornerSize, 1.0f);

    // The text column ends 120 px short of the strip left of the close column; it may come out
    // negative, and then nothing is drawn.
    const auto textWidth = std::max (0, left - 2 * textInset) - textCutForLink;
    const auto titleRow = std::min (h, rowHeight);
    const auto messageRow = std::min (h - titleRow, rowHeight);

    g.setColour (textColour);
    g.setFont (titleFont());
    g.drawFittedText (announcement.title, { textInset, 2, textWidth, std::max (0, titleRow - 4) },
                      juce::Justification::centredLeft, 2);
    g.setFont (messageFont());
    g.drawFittedText (announcement.message, { textInset, titleRow + 2, textWidth, std::max (0, messageRow - 4) },
                      juce::Justification::centredLeft, 2);

    const auto font = linkFont();
    g.setColour (linkHovered ? linkHoverColour : textColour);
    g.setFont (font);
    g.drawText (announcement.linkText, linkBounds.toFloat(), juce::Justification::centred, true);

    // The underline spans the whole label, also when the drawn label was shortened.
    const auto labelWidth = std::ceil (font.getStringWidthFloat (announcement.linkText));
    const auto cx = (float) (linkBounds.getX() + linkBounds.getWidth() / 2);
    const auto cy = (float) (linkBounds.getY() + linkBounds.getHeight() / 2 + underlineDrop);
    g.drawLine (cx - labelWidth * 0.5f, cy, cx + labelWidth * 0.5f, cy, 1.0f);

    g.setColour (closeHovered ? closeHoverColour : closeColour);
    g.setFont (closeFont());
    g.drawText ("X", closeBounds, juce::Justification::centred, true);
}

void AnnouncementBanner::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto close = closeColumn (w);
    const auto left = w - close;

    closeBounds = { left + (close - closeSize) / 2, (h - closeSize) / 2, closeSize, closeSize };

    const auto link = std::min (left, linkColumnWidth);
    linkBounds = { left - link + linkInset, 0, std::max (0, link - 2 * linkInset), std::max (0, h) };
}

// JUCE's default sans-serif typeface at these heights and styles.
juce::Font AnnouncementBanner::titleFont() { return juce::Font (14.0f, juce::Font::bold); }
juce::Font AnnouncementBanner::messageFont() { return juce::Font (12.0f, juce::Font::plain); }
juce::Font AnnouncementBanner::linkFont() { return juce::Font (13.0f, juce::Font::bold); }
juce::Font AnnouncementBanner::closeFont() { return juce::Font (18.0f, juce::Font::bold); }
