// Shows texts from any bytes in the announcement banner, as a server may send them: the input,
// split at zero bytes (which no reply can carry) into the record's six fields, is laid out and
// painted at the editor's size, at a size taken from the input and at tiny sizes. Nothing may
// crash, leak or hang; the close and link areas never overlap; a move over either points the
// cursor, and a click in either calls its callback with the record's id or link, and only then.

#include "FuzzerCheck.h"
#include "announcements/AnnouncementBanner.h"

#include "../tests/editor/ComponentRendering.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A field as the reply parser gives it: the characters that JUCE reads from the bytes, written
// anew as UTF-8, so that the text is well-formed whatever the bytes were (the parser's strings
// are built the same way).
juce::String fieldFrom (const std::uint8_t* begin, const std::uint8_t* end)
{
    const std::string bytes (begin, end); // holds no zero byte
    juce::MemoryOutputStream text;
    for (juce::CharPointer_UTF8 c (bytes.c_str()); ! c.isEmpty();)
        text.appendUTF8Char (c.getAndAdvance());
    return text.toUTF8();
}

Announcement announcementFrom (const std::uint8_t* data, std::size_t size)
{
    std::array<juce::String, 6> fields;
    auto* begin = data;
    const auto* end = data + size;
    for (auto& field : fields)
    {
        const auto* stop = std::find (begin, end, std::uint8_t { 0 });
        field = fieldFrom (begin, stop);
        begin = stop == end ? stop : stop + 1;
    }
    return { fields[0], fields[1], fields[2], fields[3], fields[4], fields[5] };
}

void exercise (AnnouncementBanner& banner, const Announcement& announcement, int width, int height)
{
    banner.setSize (width, height);
    const auto close = banner.getCloseBounds(), link = banner.getLinkBounds();
    check (close.getWidth() == 30 && close.getHeight() == 30, "the close area is a 30 px square");
    check (! close.intersects (link), "the close and link areas do not overlap");

    juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
    {
        juce::Graphics g (image);
        banner.paint (g);
    }

    juce::StringArray dismissed, linked;
    banner.onDismiss = [&dismissed] (const juce::String& id) { dismissed.add (id); };
    banner.onLinkClick = [&linked] (const juce::String& url) { linked.add (url); };

    for (const auto point : { close.getCentre(), link.getCentre(), link.getTopLeft(), juce::Point<int> (width / 2, height / 2),
                              juce::Point<int> (width - 1, height - 1), juce::Point<int> (-1, -1) })
    {
        dismissed.clear();
        linked.clear();
        const auto inClose = close.contains (point), inLink = link.contains (point);

        banner.mouseMove (rendering::mouseAt (banner, point.x, point.y, {}));
        const auto pointing = banner.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
        check (pointing == (inClose || inLink), "the cursor points over the close and link areas only");

        // Painted with the hover colours too.
        juce::Graphics g (image);
        banner.paint (g);

        banner.mouseDown (rendering::mouseAt (banner, point.x, point.y));
        check (dismissed == (inClose ? juce::StringArray (announcement.id) : juce::StringArray()),
               "a click on the close mark dismisses the record's id, and only there");
        check (linked == (inLink ? juce::StringArray (announcement.linkUrl) : juce::StringArray()),
               "a click on the link opens the record's link, and only there");
    }

    banner.onDismiss = nullptr;
    banner.onLinkClick = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The first three bytes choose one more size, up to a little past the editor's width.
    int width = 393, height = 50;
    if (size >= 3)
    {
        width = (data[0] | (data[1] << 8)) % 512;
        height = data[2] % 128;
        data += 3;
        size -= 3;
    }

    const auto announcement = announcementFrom (data, size);
    AnnouncementBanner banner;
    banner.setAnnouncement (announcement);

    for (const auto& [w, h] : std::vector<std::pair<int, int>> { { 393, 50 }, { width, height }, { 150, 50 },
                                                                  { 41, 50 }, { 20, 50 }, { 1, 1 }, { 0, 0 } })
        exercise (banner, announcement, w, h);
    return 0;
}
