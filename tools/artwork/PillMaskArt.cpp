/*
 * Fills the body's outline in opaque white on a transparent image, with the box moved to the
 * origin to match the mask's corner.
 */
#include "PillMaskArt.h"

#include "editor/EditorGeometry.h"
#include "PillShape.h"

juce::Image PillMaskArt::paint() const
{
    const auto body = EditorGeometry::bodyBounds;
    juce::Image mask (juce::Image::ARGB, (int) body.getWidth(), (int) body.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    g.fillPath (PillShape::outline (body.withZeroOrigin()));
    return mask;
}
