#include "announcements/AnnouncementReply.h"

std::optional<std::vector<Announcement>> parseAnnouncementReply (const juce::String& body)
{
    if (jsonNestsDeeperThan (body, maxJsonNesting))
        return std::nullopt;

    const auto reply = juce::JSON::parse (body);
    if (reply.getDynamicObject() == nullptr)
        return std::nullopt;

    const auto* elements = reply.getProperty ("announcements", {}).getArray();
    if (elements == nullptr)
        return std::nullopt;

    std::vector<Announcement> records;
    for (const auto& element : *elements)
    {
        if (element.getDynamicObject() == nullptr)
            continue;

        // toString gives a string as sent, a number as its decimal text, null or absence as "".
        const auto field = [&element] (const char* key) { return element.getProperty (key, {}).toString(); };
        records.push_back ({ field ("id"), field ("type"), field ("title"),
                             field ("message"), field ("link_text"), field ("link_url") });
    }
    return records;
}

bool jsonNestsDeeperThan (const juce::String& text, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;

    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (*c == '\\')
                escaped = true;
            else if (*c == '"')
                inString = false;
        }
        else if (*c == '"')
            inString = true;
        else if (*c == '[' || *c == '{')
        {
            if (++depth > limit)
                return true;
        }
        else if (*c == ']' || *c == '}')
            --depth;
    }
    return false;
}
