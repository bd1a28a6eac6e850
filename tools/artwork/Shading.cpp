/*
 * Builds the raised and sunken looks from layers of shadow and light around a fill. For a raised
 * part, castRaised goes first and fillRaised then covers the shape's interior; fillRecessed does
 * its outer and inner layers in one call.
 */
#include "Shading.h"

#include "Palette.h"

namespace Shading
{
    void castRaised (ArtCanvas& canvas, const juce::Path& shape, float depth)
    {
        // Depth 2.5 drops the dark shadow by 2.5 and lifts the light one by 1.125.
        canvas.dropShadow (shape, Palette::shade.withAlpha (0.42f), depth * 1.8f, { 0.0f, depth });
        canvas.dropShadow (shape, Palette::light.withAlpha (0.85f), depth * 1.2f, { 0.0f, -depth * 0.45f });
    }

    void fillRaised (ArtCanvas& canvas, const juce::Path& shape, juce::Colour top, juce::Colour bottom)
    {
        const auto box = shape.getBounds();
        canvas.fillVerticalGradient (shape, top, box.getY(), bottom, box.getBottom());

        // Shapes up to 30 high keep the minimum rim of 0.6; one 100 high gets 2.
        const float rim = juce::jmax (0.6f, box.getHeight() * 0.02f);
        canvas.innerShadow (shape, Palette::light.withAlpha (0.9f), rim, { 0.0f, rim * 1.2f });
        canvas.innerShadow (shape, Palette::shade.withAlpha (0.16f), rim * 1.5f, { 0.0f, -rim * 1.2f });
    }

    void fillRecessed (ArtCanvas& canvas, const juce::Path& shape, juce::Colour fill, float depth)
    {
        auto& g = canvas.graphics();
        // The light goes under the fill, so it shows only outside the shape; the inner shadow must
        // follow the fill or be painted over.
        canvas.dropShadow (shape, Palette::light, depth, { 0.0f, depth * 0.6f });
        g.setColour (fill);
        g.fillPath (shape);
        canvas.innerShadow (shape, Palette::shade.withAlpha (0.55f), depth, { 0.0f, depth * 0.7f });
    }

    juce::Path roundedLine (juce::Line<float> line, float thickness)
    {
        juce::Path centreLine;
        centreLine.startNewSubPath (line.getStart());
        centreLine.lineTo (line.getEnd());
        juce::Path stroke;
        // The result is an outline to fill, and its round caps reach half the thickness beyond
        // each end of the line.
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (stroke, centreLine);
        return stroke;
    }

    void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> area, juce::Colour colour)
    {
        g.setFont (font);
        g.setColour (Palette::light.withAlpha (0.8f));
        // The light copy is drawn first and slightly lower, so the coloured text leaves just its
        // lower edges showing.
        g.drawText (text, area.translated (0.0f, 0.6f), juce::Justification::centred, false);
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centred, false);
    }
}
