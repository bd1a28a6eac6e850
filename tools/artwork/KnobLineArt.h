#pragma once

#include "editor/EditorGeometry.h"

// "knob_line_2_new.png": the mix knob's pointer, a line on the knob face showing the minimum
// (the start of the 264-degree sweep, lower left). The knob turns it about the image's centre.
class KnobLineArt
{
public:
    static constexpr int pixelSize = 260;
    static constexpr float innerRadius = 11.0f;
    static constexpr float outerRadius = 26.0f;
    static constexpr float tipRadius = 2.0f;
    static_assert (outerRadius + tipRadius < EditorGeometry::knobReachRadius, "the knob would clip its pointer");

    juce::Image paint() const;

    // Where the pointer's line runs for a given turn from straight up, clockwise, about centre.
    static juce::Line<float> pointer (juce::Point<float> centre, float radians);
};
