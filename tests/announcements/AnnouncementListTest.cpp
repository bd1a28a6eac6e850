/*
 * Checks how a server's reply becomes the processor's announcement list. Some tests send replies
 * through a local server and a full fetch, others call the parser and its two screens directly.
 * The screens look at the text before juce::JSON does and refuse nesting that is too deep and
 * numbers it cannot read. A refused reply yields no value, and the list then stays as it was,
 * whereas a valid empty array clears it.
 */
#include "AnnouncementTestSupport.h"
#include "announcements/AnnouncementReply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace announcementTests;

namespace
{
std::vector<juce::String> idsOf (const std::vector<Announcement>& list)
{
    std::vector<juce::String> ids;
    for (const auto& record : list)
        ids.push_back (record.id);
    return ids;
}

std::string nested (int depth)
{
    // The surrounding object, array and record add three levels, so a depth of 10 gives 13 in all.
    // This is why the case within the limit subtracts more than three.
    return R"({"announcements": [{"id": "deep", "extra": )" + std::string ((size_t) depth, '[')
         + std::string ((size_t) depth, ']') + "}]}";
}

// A well-formed reply of exactly the given size, padded with spaces.
std::string paddedReply (size_t size)
{
    std::string reply = R"({"announcements": [{"id": "big"}]})";
    // The spaces go in right after the opening brace, where JSON allows them. The size must be at
    // least the 34 characters of the bare reply, or the subtraction wraps around.
    reply.insert (1, size - reply.size(), ' ');
    return reply;
}
} // namespace

// Each reply follows one that left the list holding "a1" and "a2".
TEST (AnnouncementList, EachReplyReplacesTheListOrLeavesItAsItWas)
{
    using Ids = std::vector<juce::String>;
    struct Case
    {
        const char* name;
        std::string body;
        int status;
        Ids expected;
    };
    // Expected wherever a reply is refused. It differs from an empty list, which is what a valid
    // reply with no records leaves.
    const Ids unchanged { "a1", "a2" };

    // The body alone decides: a 500 with a well-formed list still replaces the old one. Array
    // elements that are not objects are skipped without refusing the rest, and a number as id
    // becomes its text.
    const std::vector<Case> cases {
        { "two objects", R"({"announcements": [{"id": "b1"}, {"id": "b2"}], "other": 1})", 200, { "b1", "b2" } },
        { "empty array", R"({"announcements": []})", 200, {} },
        { "no member", R"({"notices": [{"id": "b1"}]})", 200, unchanged },
        { "object member", R"({"announcements": {"id": "b1"}})", 200, unchanged },
        { "string member", R"({"announcements": "b1"})", 200, unchanged },
        { "top-level array", R"([{"id": "b1"}])", 200, unchanged },
        { "html", "<html><body>502 Bad Gateway</body></html>", 502, unchanged },
        { "empty body", "", 200, unchanged },
        { "json null", "null", 200, unchanged },
        { "error status, well-formed body", R"({"announcements": [{"id": "b1"}]})", 500, { "b1" } },
        { "string element skipped", R"({"announcements": ["b0", {"id": "b1"}, null, 3]})", 200, { "b1" } },
        { "number id", R"({"announcements": [{"id": 7}]})", 200, { "7" } },
        { "nesting within the limit", nested (maxJsonNesting - 4), 200, { "deep" } },
        { "nesting beyond the limit", nested (maxJsonNesting), 200, unchanged },
        { "deeply nested", nested (100000), 200, unchanged },
        { "reply at the size limit", paddedReply ((size_t) maxListReplyBytes), 200, { "big" } },
        { "reply past the size limit", paddedReply ((size_t) maxListReplyBytes + 1), 200, unchanged },
        { "huge reply", paddedReply (64 * 1024 * 1024), 200, unchanged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new server and processor for each case, so no case depends on the ones before it.
        LoopbackHttpServer server;
        REDADEROAudioProcessor processor (endpointFor (server));
        server.answerWith (twoAnnouncements());
        // Fills the list first, since on an empty one a refused reply and an empty array would
        // look the same.
        ASSERT_TRUE (fetchAndWait (processor));
        ASSERT_EQ (idsOf (processor.announcements), unchanged);

        server.answerWith (c.body, c.status);
        // True here means that the fetch has finished, not that the reply was accepted, as it is
        // also expected for the replies that change nothing.
        ASSERT_TRUE (fetchAndWait (processor));
        EXPECT_EQ (idsOf (processor.announcements), c.expected);
    }
}

TEST (AnnouncementList, RecordsTakeTheSixMembersAndKeepTheArrayOrder)
{
    LoopbackHttpServer server;
    server.answerWith (twoAnnouncements());
    REDADEROAudioProcessor processor (endpointFor (server));
    EXPECT_TRUE (processor.announcements.empty());
    ASSERT_TRUE (fetchAndWait (processor));

    ASSERT_EQ (processor.announcements.size(), 2u);
    const auto& first = processor.announcements[0];
    EXPECT_EQ (first.id, "a1");
    EXPECT_EQ (first.type, "news");
    EXPECT_EQ (first.title, "Winter sale");
    EXPECT_EQ (first.message, "Everything half price");
    EXPECT_EQ (first.linkText, "Shop now");
    EXPECT_EQ (first.linkUrl, "https://example.com/sale");
    EXPECT_EQ (processor.announcements[1].id, "a2");
}

TEST (AnnouncementList, MissingNullOrNumberMembersGiveTexts)
{
    const auto records = parseAnnouncementReply (
        R"({"announcements": ["skip", {"id": "only"}, {"id": null, "title": 2.5, "Link_Url": "x", "message": "caf\u00e9"}]})");
    ASSERT_TRUE (records.has_value());
    ASSERT_EQ (records->size(), 2u);

    const auto& onlyId = (*records)[0];
    EXPECT_EQ (onlyId.id, "only");
    for (const auto* field : { &onlyId.type, &onlyId.title, &onlyId.message, &onlyId.linkText, &onlyId.linkUrl })
        EXPECT_TRUE (field->isEmpty());

    const auto& odd = (*records)[1];
    EXPECT_TRUE (odd.id.isEmpty());
    EXPECT_EQ (odd.title, "2.5");
    EXPECT_TRUE (odd.linkUrl.isEmpty()) << "names match with case";
    EXPECT_EQ (odd.message, juce::String::fromUTF8 ("caf\xc3\xa9"));
}

TEST (AnnouncementList, NestingCountsBracketsOutsideStringsOnly)
{
    struct Case
    {
        const char* text;
        int limit;
        bool deeper;
    };
    // The limit itself is still allowed: three levels pass a limit of 3 and four do not. Braces
    // count like brackets. Brackets in single- or double-quoted strings do not count, even after
    // an escaped quote, while an escaped backslash does not keep its string open, so the brackets
    // after it count.
    for (const auto& c : { Case { "[[[]]]", 3, false }, Case { "[[[[]]]]", 3, true }, Case { R"({"a": {"b": [1]}})", 3, false },
                           Case { R"(["[[[[[[", "\"[[[["])", 1, false }, Case { R"(["\\", [[]]])", 2, true },
                           Case { "]]]][[[", 3, false }, Case { R"(['"', [[[[]]]]])", 3, true },
                           Case { R"(['[[[[', "'", '\'[[[['])", 1, false } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (jsonNestsDeeperThan (c.text, c.limit), c.deeper);
    }
}

TEST (AnnouncementList, RepliesThatJuceWouldParseUnsafelyAreRefused)
{
    // Single-quoted strings are strings to juce::JSON, so a double quote inside one must not hide
    // the brackets that follow from the nesting screen: 100 000 levels overflow the stack.
    const auto deep = juce::String (R"({"announcements": ['"', )") + juce::String::repeatedString ("[", 100000);
    // The brackets are never closed, so the refusal has to come from counting the opening ones.
    EXPECT_FALSE (parseAnnouncementReply (deep).has_value());

    // juce::JSON reads a malformed UTF-8 sequence as some character, which may be a quote (a lone
    // 0xA2) or a bracket (0xC1 0x9B); the screen reads the characters the same way.
    for (const auto* body : { "{\"announcements\": [\"\xa2, [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
                              "{\"announcements\": [\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b"
                              "\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b"
                              "\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b\xc1\x9b"
                              "\xc1\x9b\xc1\x9b\xc1\x9b]}" })
    {
        SCOPED_TRACE (body);
        const auto text = juce::MemoryBlock (body, std::strlen (body)).toString();
        // The pair 0xC1 0x9B decodes to 1 * 64 + 27 = 91, the opening bracket, so the second body
        // nests as deeply as if it were written with plain brackets.
        EXPECT_TRUE (jsonNestsDeeperThan (text, maxJsonNesting));
        EXPECT_FALSE (parseAnnouncementReply (text).has_value());
    }

    struct Case
    {
        const char* number;
        bool refused;
    };
    // The whole part may reach 9223372036854775807 with either sign, so -9223372036854775808 is
    // refused although 64 bits can hold it. Leading zeros do not count, and neither does the
    // length of a fraction. Exponents pass up to 999999999 and are refused from 1000000000,
    // whatever their sign.
    for (const auto& c : { Case { "9223372036854775807", false }, Case { "-9223372036854775807", false },
                           Case { "9223372036854775808", true }, Case { "-9223372036854775808", true },
                           Case { "22222222222222222222.5", true }, Case { "000000000000000000000007", false },
                           Case { "1.99999999999999999999999", false }, Case { "1e999999999", false },
                           Case { "1e-0000000000999999999", false }, Case { "1e1000000000", true },
                           Case { "1E+1000000000", true }, Case { "2.5e-1000000000", true } })
    {
        SCOPED_TRACE (c.number);
        // The title holds numbers that would be refused outside a string. A screen that looked
        // into strings would refuse each of these replies, including those expected to pass.
        const auto reply = juce::String (R"({"announcements": [{"id": )") + c.number + R"(, "title": "1e1000000000 99999999999999999999"}]})";
        EXPECT_EQ (jsonHoldsNumberReadUndefined (reply), c.refused);
        EXPECT_EQ (parseAnnouncementReply (reply).has_value(), ! c.refused);
    }
}
