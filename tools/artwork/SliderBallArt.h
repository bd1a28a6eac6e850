#pragma once

#include <juce_graphics/juce_graphics.h>

// "slider_ball_with_line.png": the ball of the hue and expanse sliders, a raised bead with an
// engraved line across it, centred in a 71 x 71 logical square so its centre lands on the track.
class SliderBallArt
{
public:
    static constexpr int pixelWidth = 142;
    static constexpr int pixelHeight = 143;
    static constexpr float ballRadius = 12.0f;

    juce::Image paint() const;
};
