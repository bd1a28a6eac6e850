#pragma once

#include <juce_graphics/juce_graphics.h>

// "DOZA_Main_pill_mask.png": the body's outline, one pixel per logical pixel, placed at the
// body's top-left corner. The glow treats every pixel with alpha above 0 as body.
class PillMaskArt
{
public:
    juce::Image paint() const;
};
