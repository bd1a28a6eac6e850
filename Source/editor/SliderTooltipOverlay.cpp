#include "editor/SliderTooltipOverlay.h"

namespace
{
// Keeps a coordinate off the overlay's near edge first and its far edge second, so a tooltip
// larger than the overlay still starts at 0.
float keepInside (float position, float farLimit)
{
    return position < 0.0f ? 0.0f : std::min (position, farLimit);
}
} // namespace

SliderTooltipOverlay::SliderTooltipOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void SliderTooltipOverlay::showTooltip (const juce::Image& newImage, const juce::Font& newFont, const juce::String& newText,
                                        juce::Point<float> newStartAnchor, juce::Point<float> newAnchor,
                                        float newMinY, float newMaxY)
{
    image = newImage;
    font = newFont;
    text = newText;
    startAnchor = newStartAnchor;
    minY = newMinY;
    maxY = newMaxY;
    storeAnchor (newAnchor);
    shown = image.isValid();
    repaint();
}

void SliderTooltipOverlay::hideTooltip()
{
    if (! shown)
        return;

    shown = false;
    minY = -std::numeric_limits<float>::infinity();
    maxY = std::numeric_limits<float>::infinity();
    repaint();
}

void SliderTooltipOverlay::setTooltipText (const juce::String& newText)
{
    text = newText;

    if (shown)
        repaint();
}

void SliderTooltipOverlay::setTooltipAnchor (juce::Point<float> newAnchor)
{
    storeAnchor (newAnchor);

    if (shown)
        repaint();
}

void SliderTooltipOverlay::paint (juce::Graphics& g)
{
    if (! shown || ! image.isValid())
        return;

    const auto halfWidth = (float) image.getWidth() * 0.5f;
    const auto halfHeight = (float) image.getHeight() * 0.5f;

    // The image's bottom edge lies 4 pixels below the anchor unless an edge of the overlay is in the way.
    const auto x = keepInside (startAnchor.x - 2.0f, (float) getWidth() - halfWidth);
    const auto y = keepInside (anchor.y + 4.0f - halfHeight, (float) getHeight() - halfHeight);

    g.drawImage (image, (int) x, (int) y, (int) halfWidth, (int) halfHeight,
                 0, 0, image.getWidth(), image.getHeight());

    // The text box starts 8 pixels above the image, which centres the text 10 pixels above the image's centre.
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (x + 2.0f, y - 8.0f, std::max (0.0f, halfWidth - 8.0f), std::max (0.0f, halfHeight - 4.0f)),
                juce::Justification::centred, false);
}

void SliderTooltipOverlay::storeAnchor (juce::Point<float> newAnchor)
{
    anchor = { newAnchor.x, minY > newAnchor.y ? minY : std::min (maxY, newAnchor.y) };
}
