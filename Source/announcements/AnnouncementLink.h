#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// An announcement's link comes from the network and goes to the system's URL opener, which
// would also start local programs, open files and network shares (and on Linux goes through a
// shell). Only http and https addresses with a host are opened.

// The address as it is handed to the browser, or nothing when it is not to be opened. Characters
// that a shell would act on, and any that cannot stand in an address, are percent-encoded.
std::optional<juce::URL> browsableLink (const juce::String& address);

// Opens the address in the default browser when it is browsable; says whether it tried.
bool openLinkInBrowser (const juce::String& address);
