/*
 * Paints the mix knob's pointer at the start of its sweep, taking the line from pointer() and
 * thickening it into a rounded stroke with a dot at its outer end.
 */
#include "KnobLineArt.h"

#include "ArtCanvas.h"
#include "editor/EditorGeometry.h"
#include "Palette.h"
#include "Shading.h"

#include <cmath>

juce::Image KnobLineArt::paint() const
{
    ArtCanvas canvas (pixelSize, pixelSize, EditorGeometry::controlScale);
    auto& g = canvas.graphics();
    const float middle = pixelSize * 0.25f;
    const auto line = pointer ({ middle, middle }, EditorGeometry::knobStartRadians);

    g.setColour (Palette::deepInk);
    g.fillPath (Shading::roundedLine (line, 2.6f));
    g.fillEllipse (juce::Rectangle<float> (2.0f * tipRadius, 2.0f * tipRadius).withCentre (line.getEnd()));
    return canvas.getImage();
}

juce::Line<float> KnobLineArt::pointer (juce::Point<float> centre, float radians)
{
    // Y grows downward, so the cosine is negated: 0 radians gives (0, -1), straight up.
    const juce::Point<float> direction (std::sin (radians), -std::cos (radians));
    return { centre + direction * innerRadius, centre + direction * outerRadius };
}
