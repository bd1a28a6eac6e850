#include "announcements/AnnouncementReply.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace
{
// Hands each character of the JSON text that lies outside strings to the test, until it returns
// true. The characters are read the way juce::JSON reads them, so that a malformed UTF-8
// sequence that it takes for a quote or a bracket counts as one here too; it reads a string
// between double or single quotes, closed by the same quote.
template <typename Test>
bool anyOutsideStrings (const juce::String& text, Test&& test)
{
    juce::juce_wchar quote = 0;
    bool escaped = false;

    for (auto c = text.getCharPointer(); ! c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        if (character == 0) // where juce::JSON stops too
            break;

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (character == '\\')
                escaped = true;
            else if (character == quote)
                quote = 0;
        }
        else if (character == '"' || character == '\'')
            quote = character;
        else if (test (character))
            return true;
    }
    return false;
}

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
} // namespace

std::optional<std::vector<Announcement>> parseAnnouncementReply (const juce::String& body)
{
    if (jsonNestsDeeperThan (body, maxJsonNesting) || jsonHoldsNumberReadUndefined (body))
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
    return anyOutsideStrings (text, [&depth, limit] (juce::juce_wchar c)
    {
        if (c == '[' || c == '{')
            return ++depth > limit;
        if (c == ']' || c == '}')
            --depth;
        return false;
    });
}

bool jsonHoldsNumberReadUndefined (const juce::String& text)
{
    // juce::JSON adds up a number's whole digits in an int64 before it looks for a fraction or
    // an exponent; its double reader overflows an int on an exponent of ten or more digits,
    // leading zeros aside. The digits of a fraction are not added up.
    enum class Run { whole, fraction, exponent };
    auto run = Run::whole;
    std::int64_t whole = 0;
    int exponentDigits = 0;
    juce::juce_wchar previous = 0, beforePrevious = 0;

    return anyOutsideStrings (text, [&] (juce::juce_wchar c)
    {
        const auto last = std::exchange (previous, c), beforeLast = std::exchange (beforePrevious, last);
        if (! isDigit (c))
            return false;

        if (! isDigit (last))
        {
            const auto afterExponentMark = [] (juce::juce_wchar mark) { return mark == 'e' || mark == 'E'; };
            run = last == '.' ? Run::fraction
                : afterExponentMark (last) || ((last == '+' || last == '-') && afterExponentMark (beforeLast)) ? Run::exponent
                : Run::whole;
            whole = 0;
            exponentDigits = 0;
        }

        const auto digit = static_cast<int> (c - '0');
        if (run == Run::whole)
        {
            if (whole > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                return true;
            whole = whole * 10 + digit;
        }
        else if (run == Run::exponent && (exponentDigits > 0 || digit != 0))
        {
            return ++exponentDigits > 9;
        }
        return false;
    });
}
