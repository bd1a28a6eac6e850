/*
 * Draws a value bubble sized from the image's pixel dimensions. bubble() places the body around
 * the point where the value text is centred; paint() joins a tail to it and layers shadow,
 * gradient fill and inner light on the joined shape.
 */
#include "TooltipArt.h"

#include "ArtCanvas.h"
#include "editor/EditorGeometry.h"
#include "Palette.h"

namespace
{
    constexpr float bubbleLeft = 12.0f;
    constexpr float bubbleHeight = 24.0f;
}

TooltipArt::TooltipArt (int pixelWidth, int pixelHeight)
    : width (pixelWidth), height (pixelHeight)
{
}

juce::Rectangle<float> TooltipArt::bubble() const
{
    const float logicalWidth = (float) width / EditorGeometry::controlScale;
    const float logicalHeight = (float) height / EditorGeometry::controlScale;
    const juce::Point<float> textCentre (logicalWidth * 0.5f - 2.0f, logicalHeight * 0.5f - 10.0f);
    // The left edge stays at bubbleLeft and the width is mirrored about the text centre: an image
    // 200 pixels wide is 100 logical, its text centre 48, so the bubble runs from 12 to 84. The
    // width is positive only for images wider than 56 pixels.
    const float halfWidth = textCentre.x - bubbleLeft;
    return { bubbleLeft, textCentre.y - bubbleHeight * 0.5f, halfWidth * 2.0f, bubbleHeight };
}

juce::Image TooltipArt::paint() const
{
    ArtCanvas canvas (width, height, EditorGeometry::controlScale);
    auto& g = canvas.graphics();
    const auto body = bubble();

    juce::Path shape;
    shape.addRoundedRectangle (body, body.getHeight() * 0.5f);

    // The tail leaves the bubble's lower left and points down at the ball, just below the image's
    // left edge. It runs the same way round as the bubble, so the two fill as one shape.
    const juce::Point<float> tip (body.getX() - 1.0f, body.getBottom() + 7.5f);
    juce::Path tail;
    tail.startNewSubPath (body.getX() + 18.0f, body.getBottom());
    tail.quadraticTo (body.getX() + 7.0f, body.getBottom() + 1.5f, tip.x, tip.y);
    // The tail ends inside the body, 6 above its bottom edge, so the two overlap without a gap.
    tail.quadraticTo (body.getX() + 4.0f, body.getBottom() - 1.0f, body.getX() + 5.0f, body.getBottom() - 6.0f);
    tail.closeSubPath();
    shape.addPath (tail);

    canvas.dropShadow (shape, Palette::shade.withAlpha (0.45f), 4.0f, { 0.0f, 2.0f });
    g.setGradientFill (juce::ColourGradient::vertical (Palette::ink.brighter (0.12f), body.getY(),
                                                       Palette::ink.darker (0.12f), body.getBottom()));
    g.fillPath (shape);
    canvas.innerShadow (shape, Palette::light.withAlpha (0.22f), 1.0f, { 0.0f, 1.0f });
    return canvas.getImage();
}
