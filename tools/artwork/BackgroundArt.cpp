/*
 * Paints the still part of the editor window as a single image, from back to front. paint() makes
 * a canvas that takes logical units, fills it, and passes it to one helper per part; each helper
 * draws over what is already there and keeps nothing afterwards. The main positions come from
 * EditorGeometry, and the slider and knob radii from SliderBallArt and KnobLineArt, while smaller
 * offsets are set here.
 */
#include "BackgroundArt.h"

#include "ArtCanvas.h"
#include "editor/EditorGeometry.h"
#include "KnobLineArt.h"
#include "Palette.h"
#include "PillShape.h"
#include "Shading.h"
#include "SliderBallArt.h"

#include <cmath>

namespace
{
    // Both heights are the centres of the text boxes, in logical units, not baselines.
    constexpr float labelY = 340.0f;
    constexpr float nameY = 374.0f;
    constexpr float knobFaceRadius = 32.0f;
    // Ten intervals make eleven ticks, so the loops below include the last index.
    constexpr int scaleSteps = 10;
}

// Only a reference is kept: the fonts must outlive this object.
BackgroundArt::BackgroundArt (const ArtFonts& fontsToUse) : fonts (fontsToUse)
{
}

juce::Image BackgroundArt::paint() const
{
    using namespace EditorGeometry;
    // The image size is in whole pixels, while the scale passed last lets all later drawing use
    // logical units.
    ArtCanvas canvas (juce::roundToInt (windowWidth * backgroundScale),
                      juce::roundToInt (windowHeight * backgroundScale), backgroundScale);
    canvas.graphics().fillAll (Palette::window);

    // The body goes first, since its fill would cover the parts that lie on it.
    paintBody (canvas);
    paintLogo (canvas);
    paintTrack (canvas, hueTrackX);
    paintTrack (canvas, expanseTrackX);
    paintKnobFace (canvas);
    paintLabels (canvas);
    // A juce::Image shares its pixels by reference count, so the picture stays valid after the
    // canvas is gone.
    return canvas.getImage();
}

void BackgroundArt::paintBody (ArtCanvas& canvas) const
{
    const auto body = PillShape::outline (EditorGeometry::bodyBounds);
    // Light falls from above: a dark shadow 7 units down and a pale one 4 units up. Both come
    // before the fill, which hides their middles and leaves only the rims showing.
    canvas.dropShadow (body, Palette::shade.withAlpha (0.38f), 14.0f, { 0.0f, 7.0f });
    canvas.dropShadow (body, Palette::light.withAlpha (0.9f), 10.0f, { 0.0f, -4.0f });
    Shading::fillRaised (canvas, body, Palette::bodyTop, Palette::bodyBottom);
}

void BackgroundArt::paintLogo (ArtCanvas& canvas) const
{
    auto& g = canvas.graphics();
    const auto area = EditorGeometry::logoArea.toFloat();
    const auto centre = area.getCentre();

    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (40.0f, 40.0f).withCentre (centre));
    Shading::castRaised (canvas, disc, 2.2f);
    Shading::fillRaised (canvas, disc, Palette::faceTop, Palette::faceBottom);

    // The mark: a source and the rings it sends out, fading as a tail fades.
    g.setColour (Palette::ink);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (centre));
    const float rings[] = { 7.5f, 12.5f };
    const float alphas[] = { 0.8f, 0.45f };

    for (int i = 0; i < 2; ++i)
    {
        juce::Path ring;
        // Angles run clockwise from the top, so 20 to 340 degrees leaves a 40-degree gap centred
        // at twelve o'clock.
        ring.addCentredArc (centre.x, centre.y, rings[i], rings[i], 0.0f,
                            juce::degreesToRadians (20.0f), juce::degreesToRadians (340.0f), true);
        g.setColour (Palette::ink.withAlpha (alphas[i]));
        g.strokePath (ring, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void BackgroundArt::paintTrack (ArtCanvas& canvas, float x) const
{
    using namespace EditorGeometry;
    auto& g = canvas.graphics();
    // The slot goes one ball radius past each end of the travel, so a ball centred on either end
    // still lies within its length.
    const float reach = SliderBallArt::ballRadius;

    juce::Path slot;
    slot.addRoundedRectangle (juce::Rectangle<float> (x - 3.0f, trackMaximumY - reach, 6.0f,
                                                      trackMinimumY - trackMaximumY + 2.0f * reach), 3.0f);
    Shading::fillRecessed (canvas, slot, Palette::groove, 1.6f);

    // Ticks left of the track; the value bubble opens to the right.
    for (int i = 0; i <= scaleSteps; ++i)
    {
        // The maximum is at the top: tick 0 lies at trackMaximumY, tick 5 halfway and tick 10 at
        // trackMinimumY.
        const float y = juce::jmap ((float) i, 0.0f, (float) scaleSteps, trackMaximumY, trackMinimumY);
        const bool major = i % 5 == 0;
        // Ticks share their left end at x - 18; long ones stop at x - 12 and short ones at x -
        // 14.5, clear of the slot's edge at x - 3.
        const float length = major ? 6.0f : 3.5f;
        g.setColour (Palette::ink.withAlpha (major ? 0.55f : 0.3f));
        g.fillPath (Shading::roundedLine ({ x - 18.0f, y, x - 18.0f + length, y }, 1.0f));
    }
}

void BackgroundArt::paintKnobFace (ArtCanvas& canvas) const
{
    using namespace EditorGeometry;
    auto& g = canvas.graphics();

    for (int i = 0; i <= scaleSteps; ++i)
    {
        const float angle = knobStartRadians + knobSweepRadians * (float) i / (float) scaleSteps;
        const bool major = i % 5 == 0;
        // Angles are clockwise from straight up and y grows downwards: 0 gives (0, -1) and a
        // quarter turn gives (1, 0).
        const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
        // Here the outer ends line up at 41.5, and the inner ends stay outside the face's radius
        // of 32.
        const float inner = major ? 37.0f : 38.5f;
        g.setColour (Palette::ink.withAlpha (major ? 0.55f : 0.3f));
        g.fillPath (Shading::roundedLine ({ knobCentre + direction * inner, knobCentre + direction * 41.5f }, 1.0f));
    }

    juce::Path face;
    face.addEllipse (juce::Rectangle<float> (knobFaceRadius * 2.0f, knobFaceRadius * 2.0f).withCentre (knobCentre));
    Shading::castRaised (canvas, face, 4.0f);
    Shading::fillRaised (canvas, face, Palette::faceTop, Palette::faceBottom);

    // A shallow dish in the middle of the face, where the pointer starts.
    juce::Path dish;
    // The size is a diameter, so the dish's radius is three quarters of innerRadius.
    dish.addEllipse (juce::Rectangle<float> (KnobLineArt::innerRadius * 1.5f, KnobLineArt::innerRadius * 1.5f).withCentre (knobCentre));
    Shading::fillRecessed (canvas, dish, Palette::bodyTop, 1.2f);
}

void BackgroundArt::paintLabels (ArtCanvas& canvas) const
{
    using namespace EditorGeometry;
    auto& g = canvas.graphics();
    const auto font = fonts.medium (10.5f).withExtraKerningFactor (0.06f);
    // One shared height keeps the three captions in line; each box spans y 333 to 347, centred on
    // its control.
    const auto place = [] (float x) { return juce::Rectangle<float> (80.0f, 14.0f).withCentre ({ x, labelY }); };

    Shading::drawEngravedText (g, "Hue", font, place (hueTrackX), Palette::ink);
    Shading::drawEngravedText (g, "Mix", font, place (knobCentre.x), Palette::ink);
    Shading::drawEngravedText (g, "Expanse", font, place (expanseTrackX), Palette::ink);

    // The name closes the body at the bottom, as the logo opens it at the top.
    Shading::drawEngravedText (g, "DOZA ZIRO", fonts.semiBold (8.0f).withExtraKerningFactor (0.35f),
                               juce::Rectangle<float> (120.0f, 12.0f).withCentre ({ logoArea.toFloat().getCentreX() + 1.0f, nameY }),
                               Palette::ink);

    // The press band is measured from the dropdown's left edge, so that edge is added to get a
    // window position.
    Shading::drawEngravedText (g, "STYLE", fonts.semiBold (7.0f).withExtraKerningFactor (0.3f),
                               juce::Rectangle<float> (60.0f, 10.0f).withCentre ({ dropdownBounds.toFloat().getX() + headerPressBand.toFloat().getCentreX(), 145.0f }),
                               Palette::ink.withAlpha (0.8f));
}
