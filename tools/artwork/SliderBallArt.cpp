/*
 * Builds the ball in layers on one canvas: cast shadow, raised face, then the engraved line.
 */
#include "SliderBallArt.h"

#include "ArtCanvas.h"
#include "editor/EditorGeometry.h"
#include "Palette.h"
#include "Shading.h"

juce::Image SliderBallArt::paint() const
{
    ArtCanvas canvas (pixelWidth, pixelHeight, EditorGeometry::controlScale);
    auto& g = canvas.graphics();
    // A quarter of the pixel size is half the logical size at two pixels per logical pixel: 142
    // gives 35.5.
    const juce::Point<float> centre (pixelWidth * 0.25f, pixelHeight * 0.25f);

    juce::Path ball;
    ball.addEllipse (juce::Rectangle<float> (ballRadius * 2.0f, ballRadius * 2.0f).withCentre (centre));
    Shading::castRaised (canvas, ball, 2.5f);
    Shading::fillRaised (canvas, ball, Palette::faceTop, Palette::faceBottom);

    const float halfLength = ballRadius * 0.55f;
    const juce::Line<float> line (centre.x - halfLength, centre.y, centre.x + halfLength, centre.y);
    // The light copy goes down first, 0.7 lower, so the ink line leaves only its lower edge
    // showing.
    g.setColour (Palette::light.withAlpha (0.9f));
    g.fillPath (Shading::roundedLine (line, 1.8f), juce::AffineTransform::translation (0.0f, 0.7f));
    g.setColour (Palette::ink);
    g.fillPath (Shading::roundedLine (line, 1.8f));
    return canvas.getImage();
}
