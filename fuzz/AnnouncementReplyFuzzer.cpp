// Hands any bytes to the announcement reply parser, as a broken or hostile server does. Whatever
// the bytes, nothing crashes, leaks, grows without bound or recurses deeply (the sanitizers and
// libFuzzer watch); text that the screens admit nests no deeper than the limit once parsed; a reply that is not an object holding an "announcements" array gives nothing, and one
// that is gives a record for each object element, in order.

#include "FuzzerCheck.h"
#include "announcements/AnnouncementReply.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace
{
// Whether the parsed value nests deeper than the limit; looks no further than one level past it.
bool nestsDeeperThan (const juce::var& value, int limit)
{
    if (! value.isArray() && value.getDynamicObject() == nullptr)
        return false;
    if (limit == 0)
        return true;

    if (const auto* elements = value.getArray())
    {
        for (const auto& element : *elements)
            if (nestsDeeperThan (element, limit - 1))
                return true;
        return false;
    }

    for (const auto& property : value.getDynamicObject()->getProperties())
        if (nestsDeeperThan (property.value, limit - 1))
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The worker takes a longer reply as no reply, so the parser never sees one.
    if (size > static_cast<std::size_t> (maxListReplyBytes))
        return 0;

    // The reply's way in: the body the worker read, as text.
    const auto body = juce::MemoryBlock (data, size).toString();
    const auto records = parseAnnouncementReply (body);

    if (jsonNestsDeeperThan (body, maxJsonNesting) || jsonHoldsNumberReadUndefined (body))
    {
        check (! records.has_value(), "a reply refused before parsing gives nothing");
        return 0;
    }

    // Only now is the text parsed here too: the screens have promised that juce::JSON reads it
    // safely.
    const auto reply = juce::JSON::parse (body);
    check (! nestsDeeperThan (reply, maxJsonNesting), "admitted text nests no deeper than the limit");

    const auto* elements = reply.getDynamicObject() != nullptr ? reply.getProperty ("announcements", {}).getArray()
                                                               : nullptr;
    if (elements == nullptr)
    {
        check (! records.has_value(), "a reply without an announcements array gives nothing");
        return 0;
    }

    check (records.has_value(), "a reply with an announcements array gives a list");
    std::size_t objects = 0;
    for (const auto& element : *elements)
    {
        if (element.getDynamicObject() == nullptr)
            continue;

        check (objects < records->size(), "every object element gives a record");
        const auto& record = (*records)[objects++];
        // Text members arrive as sent; other kinds are the parser's to render.
        const auto sentAsText = [&element] (const char* key, const juce::String& field)
        {
            const auto member = element.getProperty (key, {});
            return ! member.isString() || member.toString() == field;
        };
        check (sentAsText ("id", record.id) && sentAsText ("type", record.type) && sentAsText ("title", record.title)
                   && sentAsText ("message", record.message) && sentAsText ("link_text", record.linkText)
                   && sentAsText ("link_url", record.linkUrl),
               "text members arrive in their fields as sent");
    }
    check (objects == records->size(), "only object elements give records");
    return 0;
}
