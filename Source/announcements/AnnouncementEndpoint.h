#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Where the two announcement requests go and what they say about this installation. The
// processor takes its endpoint from the build settings; tests hand it one of their own.
// The addresses are built on the announcement thread: finding this machine's identifier the
// first time runs a few small programs.
struct AnnouncementEndpoint
{
    juce::String serverAddress; // scheme and host, no trailing slash
    juce::String editionWord;
    std::optional<juce::String> deviceIdentifier; // nothing: this machine's hashed identifier

    static AnnouncementEndpoint fromBuildSettings();

    // GET <server>/api/announcements?plugin=doza-ziro&license_type=...&device_fingerprint=...
    juce::URL listRequest() const;
    // POST <server>/api/analytics/announcement?announcement_id=...&action=...&device_fingerprint=...&license_type=...
    juce::URL reportRequest (const juce::String& announcementId, const juce::String& action) const;

    juce::String device() const;
};

// A hex SHA-256 of JUCE's device identifier and the product name: the same on every run on this
// machine, and no hardware identifier or user name can be read back from it.
juce::String hashedDeviceIdentifier();

// The maker's web site (build setting), which the editor's logo opens.
juce::String makerWebsiteAddress();
