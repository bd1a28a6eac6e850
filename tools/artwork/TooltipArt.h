#pragma once

#include <juce_graphics/juce_graphics.h>

// The value bubbles shown beside a dragged slider ball. The editor writes the white value text
// itself, centred 2 pixels left of and 10 above the image's centre, so each bubble is centred
// there too, above and to the right of the ball, with a tail pointing down to it.
class TooltipArt
{
public:
    TooltipArt (int pixelWidth, int pixelHeight);

    juce::Image paint() const;

    // The bubble's body in logical pixels of the image.
    juce::Rectangle<float> bubble() const;

private:
    int width;
    int height;
};
