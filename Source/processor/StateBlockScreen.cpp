#include "processor/StateBlockScreen.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace StateBlockScreen
{
namespace
{
// Walks XML text along the paths that JUCE's parser takes, building nothing and keeping only the
// nesting depth, so that it needs no recursion itself. It follows the parser closely enough
// never to see less depth than the parser would; anything the parser would take a path of its
// own for (a document type, a '<' without a name, stray characters in a tag) is refused.
class XmlShape
{
public:
    XmlShape (const char* begin, const char* textEnd) noexcept : position (begin), end (textEnd) {}

    bool isOneShallowTree (int maximumDepth) noexcept
    {
        if (! skipProlog() || ! atStartTag())
            return false;

        for (int depth = 0;;)
        {
            // At the '<' of a start tag.
            ++position;
            if (! skipName() || ++depth > maximumDepth)
                return false;

            bool hasContent = false;
            if (! skipRestOfStartTag (hasContent))
                return false;

            if (! hasContent)
                --depth;

            // The parser reads nothing after the root element.
            if (depth == 0)
                return true;

            if (! skipContentUpToStartTag (depth))
                return false;

            if (depth == 0)
                return true;
        }
    }

private:
    const char* position;
    const char* const end;

    // The parser's identifier characters, ASCII only: it would also take other letters, which no
    // state of ours holds.
    static bool isNameCharacter (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        return static_cast<size_t> (end - position) >= length && std::memcmp (position, literal, length) == 0;
    }

    bool atStartTag() const noexcept
    {
        return end - position >= 2 && position[0] == '<' && isNameCharacter (position[1]);
    }

    // Moves past the opener, then just past the next occurrence of the closer; false when there is
    // none. The search starts after the opener, as the parser's does, so that "<!-->" opens a
    // comment rather than being one.
    bool skipEnclosed (const char* opener, const char* closer) noexcept
    {
        position += std::strlen (opener);
        return skipPast (closer);
    }

    // Moves just past the next occurrence of the literal; false when there is none.
    bool skipPast (const char* literal) noexcept
    {
        const auto length = static_cast<std::ptrdiff_t> (std::strlen (literal));
        for (; end - position >= length; ++position)
        {
            if (std::memcmp (position, literal, static_cast<size_t> (length)) == 0)
            {
                position += length;
                return true;
            }
        }
        return false;
    }

    void skipWhitespace() noexcept
    {
        while (position != end && (*position == ' ' || (*position >= '\t' && *position <= '\r')))
            ++position;
    }

    bool skipName() noexcept
    {
        const auto* start = position;
        while (position != end && isNameCharacter (*position))
            ++position;
        return position != start;
    }

    // Whitespace, comments and processing instructions (the XML header among them).
    bool skipProlog() noexcept
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                if (! skipEnclosed ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipEnclosed ("<?", "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // From just after the tag name to just after the '>' or "/>" that ends the tag.
    bool skipRestOfStartTag (bool& hasContent) noexcept
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("/>"))
            {
                position += 2;
                hasContent = false;
                return true;
            }

            if (startsWith (">"))
            {
                ++position;
                hasContent = true;
                return true;
            }

            if (! skipName())
                return false;

            skipWhitespace();
            if (! startsWith ("="))
                return false;

            ++position;
            skipWhitespace();
            if (position == end || (*position != '"' && *position != '\''))
                return false;

            const char quote[] = { *position++, 0 };
            if (! skipPast (quote))
                return false;
        }
    }

    // Text, comments, CDATA, processing instructions and end tags, up to the next start tag or
    // until the element that the depth counts down from is closed.
    bool skipContentUpToStartTag (int& depth) noexcept
    {
        while (position != end)
        {
            if (startsWith ("</"))
            {
                // The parser takes any end tag as the end of the innermost open element.
                if (! skipPast (">"))
                    return false;
                if (--depth == 0)
                    return true;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipEnclosed ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipEnclosed ("<![CDATA[", "]]>"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipEnclosed ("<?", "?>"))
                    return false;
            }
            else if (*position == '<')
            {
                return atStartTag();
            }
            else
            {
                ++position;
            }
        }

        return false;
    }
};
} // namespace

bool admits (const void* data, int sizeInBytes) noexcept
{
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes || sizeInBytes > maximumBlockBytes)
        return false;

    // Framed as JUCE's wrapper reads it: the text is the length field's bytes, at most the rest
    // of the block, and ends at a 0 byte as JUCE's strings do.
    const auto* bytes = static_cast<const char*> (data);
    const auto lengthField = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (lengthField <= 0)
        return false;

    const auto* text = bytes + headerBytes;
    const auto* textEnd = text + juce::jmin (lengthField, sizeInBytes - headerBytes);
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, static_cast<size_t> (textEnd - text))))
        textEnd = zero;

    if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (textEnd - text)))
        return false;

    return XmlShape (text, textEnd).isOneShallowTree (maximumNestingDepth);
}
} // namespace StateBlockScreen
