#include "announcements/AnnouncementEndpoint.h"

#include <juce_cryptography/juce_cryptography.h>

AnnouncementEndpoint AnnouncementEndpoint::fromBuildSettings()
{
    return { DOZA_ANNOUNCEMENT_SERVER, DOZA_EDITION_WORD, std::nullopt };
}

// The texts are parsed by juce::URL, which splits the query into its fields; escaping the
// identifiers keeps an ampersand, equals sign, hash or plus inside them from splitting it.
juce::URL AnnouncementEndpoint::listRequest() const
{
    return juce::URL (serverAddress + "/api/announcements"
                      + "?plugin=doza-ziro"
                      + "&license_type=" + editionWord
                      + "&device_fingerprint=" + juce::URL::addEscapeChars (device(), false));
}

juce::URL AnnouncementEndpoint::reportRequest (const juce::String& announcementId, const juce::String& action) const
{
    return juce::URL (serverAddress + "/api/analytics/announcement"
                      + "?announcement_id=" + juce::URL::addEscapeChars (announcementId, false)
                      + "&action=" + action
                      + "&device_fingerprint=" + juce::URL::addEscapeChars (device(), false)
                      + "&license_type=" + editionWord);
}

juce::String AnnouncementEndpoint::device() const
{
    return deviceIdentifier ? *deviceIdentifier : hashedDeviceIdentifier();
}

juce::String hashedDeviceIdentifier()
{
    static const juce::String identifier = []
    {
        const auto text = juce::SystemStats::getUniqueDeviceID() + "\nDOZA ZIRO";
        return juce::SHA256 (text.toUTF8()).toHexString();
    }();
    return identifier;
}

juce::String makerWebsiteAddress()
{
    return DOZA_MAKER_WEBSITE;
}
