#include "announcements/AnnouncementLink.h"

namespace
{
bool isSafeAddressByte (juce::uint8 c)
{
    // Printable ASCII, less what a shell expands inside double quotes and what cannot stand in
    // an address unescaped.
    return c > 0x20 && c < 0x7f && juce::String ("\"$\\`<>^{|}").indexOfChar ((juce::juce_wchar) c) < 0;
}

juce::String escapeUnsafeBytes (const juce::String& text)
{
    juce::String escaped;
    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = (juce::uint8) *c;
        if (isSafeAddressByte (byte))
            escaped += (juce::juce_wchar) byte;
        else
            escaped += "%" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
    }
    return escaped;
}
} // namespace

std::optional<juce::URL> browsableLink (const juce::String& address)
{
    const auto text = address.trim();
    const auto schemeEnd = text.indexOf ("://");
    const auto scheme = text.substring (0, juce::jmax (0, schemeEnd));

    if (schemeEnd < 0 || ! (scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https")))
        return std::nullopt;

    const auto host = text.substring (schemeEnd + 3).upToFirstOccurrenceOf ("/", false, false)
                                                    .upToFirstOccurrenceOf ("?", false, false)
                                                    .upToFirstOccurrenceOf ("#", false, false);
    if (host.isEmpty())
        return std::nullopt;

    return juce::URL (escapeUnsafeBytes (text));
}

bool openLinkInBrowser (const juce::String& address)
{
    if (const auto link = browsableLink (address))
    {
        link->launchInDefaultBrowser();
        return true;
    }
    return false;
}
