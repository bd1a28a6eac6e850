#pragma once

#include <juce_core/juce_core.h>

// One notice from the maker's announcement server, as the banner shows it. Records are copied
// wherever they leave the processor's list, so nothing ever points into it.
struct Announcement
{
    juce::String id;
    juce::String type; // kept with the record; nothing reads it
    juce::String title;
    juce::String message;
    juce::String linkText;
    juce::String linkUrl;
};
