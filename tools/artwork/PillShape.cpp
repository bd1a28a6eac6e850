/*
 * Traces a superellipse around the centre of the box as a closed polygon of 720 short segments.
 */
#include "PillShape.h"

#include <cmath>

namespace PillShape
{
    juce::Path outline (juce::Rectangle<float> box)
    {
        constexpr float exponent = 4.0f;
        constexpr int steps = 720;
        const auto centre = box.getCentre();
        const float a = box.getWidth() * 0.5f;
        const float b = box.getHeight() * 0.5f;

        juce::Path path;

        for (int i = 0; i < steps; ++i)
        {
            const float t = juce::MathConstants<float>::twoPi * (float) i / (float) steps;
            const float c = std::cos (t);
            const float s = std::sin (t);
            // The power is taken of the absolute value and copysign restores the quadrant, since a
            // negative base would give NaN. At 45 degrees 0.707 becomes 0.841, which pushes the
            // point out towards the box's corner.
            const auto point = centre + juce::Point<float> (a * std::copysign (std::pow (std::abs (c), 2.0f / exponent), c),
                                                             b * std::copysign (std::pow (std::abs (s), 2.0f / exponent), s));
            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        // The loop stops one step short of a full turn, so closing draws the last segment.
        path.closeSubPath();
        return path;
    }
}
