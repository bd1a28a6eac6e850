#pragma once

#include <juce_graphics/juce_graphics.h>

// An image drawn in logical pixels: everything is given in the editor's units and lands at the
// image's own resolution, soft shadows included.
class ArtCanvas
{
public:
    ArtCanvas (int pixelWidth, int pixelHeight, float pixelsPerUnit);

    juce::Graphics& graphics() noexcept { return context; }
    float getScale() const noexcept { return scale; }
    const juce::Image& getImage() const noexcept { return image; }

    // A blurred copy of the shape, moved by offset, drawn beneath what follows.
    void dropShadow (const juce::Path& shape, juce::Colour colour, float blur, juce::Point<float> offset);

    // Shading cast onto the inside of the shape from its edge, as in a recess.
    void innerShadow (const juce::Path& shape, juce::Colour colour, float blur, juce::Point<float> offset);

    // Fills the shape with a top-to-bottom blend, dithered: the body's gentle gradient spans so
    // few 8-bit steps that it would otherwise show bands.
    void fillVerticalGradient (const juce::Path& shape, juce::Colour top, float topY, juce::Colour bottom, float bottomY);

private:
    juce::Image image;
    float scale;
    juce::Graphics context;

    juce::Image coverageOf (const juce::Path& shape) const;
    juce::Image blurredCoverage (const juce::Path& shape, bool inverted, float blur, juce::Point<float> offset) const;
    void drawCoverage (const juce::Image& coverage, juce::Colour colour);
};
