#pragma once

#include "announcements/Announcement.h"

#include <optional>
#include <vector>

// The server's replies are read only up to these sizes; anything longer is taken as malformed,
// so a broken or hostile server cannot fill the memory.
constexpr int maxListReplyBytes = 256 * 1024;
constexpr int maxReportReplyBytes = 4 * 1024;

// juce::JSON::parse recurses once per level, so deeper text is refused before it is parsed.
// A well-formed list nests three levels deep.
constexpr int maxJsonNesting = 32;

// The records of a well-formed list reply, in the order of its "announcements" array; nothing
// when the reply is not a JSON object holding such an array, or is refused before parsing
// (the list then stays as it was).
// Elements that are not objects are skipped; missing members give empty fields.
std::optional<std::vector<Announcement>> parseAnnouncementReply (const juce::String& body);

// Whether arrays and objects in the JSON text nest deeper than the limit (brackets inside
// strings, between double or single quotes, do not count).
bool jsonNestsDeeperThan (const juce::String& text, int limit);

// Whether juce::JSON would read a number of the text with undefined behaviour: whole digits
// beyond what an int64 holds, or an exponent of ten or more digits. Such a reply is refused like
// any other malformed one (no real announcement carries such a number).
bool jsonHoldsNumberReadUndefined (const juce::String& text);
