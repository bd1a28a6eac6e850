/*
 * Composes pictures of the editor window from the catalogue's images, found by file name, and
 * writes them as PNG files with a contact sheet. writeTo() runs compose() once per scene;
 * compose() paints from back to front: background, slider balls, knob, dropdown, tooltip, and the
 * glow over everything. Drawing is in logical window coordinates, which one transform enlarges by
 * mockupScale. The catalogue and fonts are held by reference and must outlive the object.
 */
#include "WindowMockup.h"

#include "editor/EditorGeometry.h"
#include "Palette.h"

#include <cmath>

namespace
{
    constexpr float mockupScale = 2.0f;
    const auto hueSliderOrigin = EditorGeometry::hueSliderBounds.getPosition().toFloat();
    const auto expanseSliderOrigin = EditorGeometry::expanseSliderBounds.getPosition().toFloat();

    // Maps a value from 0 to 1 to a height in the slider's own coordinates: 0 lies at
    // sliderTrackBottom and 1 at sliderTrackTop, the smaller y.
    float ballY (float value)
    {
        using namespace EditorGeometry;
        return sliderTrackBottom - value * (sliderTrackBottom - sliderTrackTop);
    }

    // Gives a control image its logical size, half its pixels. Position and size are cut to whole
    // numbers, so 143 pixels become 71.
    juce::Rectangle<int> halfSizeAt (const juce::Image& image, float x, float y)
    {
        return { (int) x, (int) y, (int) ((float) image.getWidth() * 0.5f), (int) ((float) image.getHeight() * 0.5f) };
    }

    void drawWhole (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
    {
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                     0, 0, image.getWidth(), image.getHeight());
    }
}

WindowMockup::WindowMockup (const ArtworkCatalogue& catalogueToUse, const ArtFonts& fontsToUse)
    : catalogue (catalogueToUse), fonts (fontsToUse)
{
}

void WindowMockup::writeTo (const juce::File& folder) const
{
    // A hoveredRow of -1 goes with the closed list, where it is not read; a glowLevel of 0 skips
    // the glow.
    const Scene scenes[] = {
        { "closed", 0, 0.62f, 0.24f, 0.5f, false, -1, 1, "brighter", 0.9f },
        { "cathedral-open", 1, 0.52f, 1.0f, 1.0f, true, 1, 2, "30s", 0.0f },
        { "inferno-open", 2, 0.4f, 0.08f, 0.0f, true, 0, 0, {}, 0.45f },
        { "canyon-open", 0, 0.5f, 0.24f, 0.25f, true, 0, 0, {}, 0.0f },
    };

    for (const auto& scene : scenes)
        ArtworkCatalogue::writePng (compose (scene), folder.getChildFile ("mockup-" + scene.name + ".png"));

    ArtworkCatalogue::writePng (contactSheet(), folder.getChildFile ("sheet.png"));
}

juce::Image WindowMockup::compose (const Scene& scene) const
{
    using namespace EditorGeometry;
    juce::Image window (juce::Image::ARGB, (int) (windowWidth * mockupScale), (int) (windowHeight * mockupScale), true);
    juce::Graphics g (window);
    g.addTransform (juce::AffineTransform::scale (mockupScale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    drawWhole (g, catalogue.find ("DOZA_2_BG_2.png"), { 0, 0, windowWidth, windowHeight });
    drawBall (g, hueSliderOrigin, hueSliderTrackX, scene.hue);
    drawBall (g, expanseSliderOrigin, expanseSliderTrackX, scene.expanse);
    drawKnob (g, scene.mix);
    drawDropdown (g, scene);

    // ballY() counts from the slider's top, so the slider's origin is added to y; the track x used
    // here is already in window coordinates.
    if (scene.tooltipOn == 1)
        drawTooltip (g, "ToolTip_Hue2.png", { hueTrackX, hueSliderOrigin.y + ballY (scene.hue) }, scene.tooltipText);
    else if (scene.tooltipOn == 2)
        drawTooltip (g, "ToolTip_Expanse2.png", { expanseTrackX, expanseSliderOrigin.y + ballY (scene.expanse) }, scene.tooltipText);

    if (scene.glowLevel > 0.0f)
        drawWhole (g, glow (scene.glowLevel), { 0, 0, windowWidth, windowHeight });

    return window;
}

void WindowMockup::drawBall (juce::Graphics& g, juce::Point<float> sliderOrigin, float trackX, float value) const
{
    const auto ball = catalogue.find ("slider_ball_with_line.png");
    const float w = (float) ball.getWidth();
    const float h = (float) ball.getHeight();
    // The position is cut to whole pixels within the slider before the slider's origin is added. A
    // quarter of the pixel size is half the logical size, which centres the ball on the track.
    drawWhole (g, ball, halfSizeAt (ball, trackX - w / 4.0f, ballY (value) - h / 4.0f) + sliderOrigin.toInt());
}

void WindowMockup::drawKnob (juce::Graphics& g, float value) const
{
    using namespace EditorGeometry;
    const auto line = catalogue.find ("knob_line_2_new.png");
    const auto centre = knobCentreInKnob;
    // The order matters: the image's centre moves to the origin first, so that scaling and turning
    // happen about it, and only then does it move to the knob's place. The image already shows the
    // minimum, so value 0 adds no turn and 0.5 adds half the sweep, which points straight up.
    const auto turn = juce::AffineTransform::translation (-(float) line.getWidth() / 2.0f, -(float) line.getHeight() / 2.0f)
                          .scaled (0.5f)
                          .rotated (value * knobSweepRadians)
                          .translated (centre)
                          .translated (knobBounds.getPosition().toFloat());

    // Restores the clip and the 0.7 opacity on return; otherwise both would carry over to the
    // dropdown.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (knobBounds);
    g.setOpacity (0.7f);
    g.drawImageTransformed (line, turn, false);
}

void WindowMockup::drawDropdown (juce::Graphics& g, const Scene& scene) const
{
    using namespace EditorGeometry;
    static const juce::StringArray styles { "canyon", "cathedral", "inferno" };
    const auto& style = styles[scene.style];
    const auto header = catalogue.find ("dropdown_" + style + "_selected.png");

    juce::Graphics::ScopedSaveState state (g);
    // The clip is in window coordinates, so it must be set before the origin moves to the
    // dropdown's corner.
    g.reduceClipRegion (dropdownBounds);
    g.setOrigin (dropdownBounds.getPosition());
    drawWhole (g, header, halfSizeAt (header, 0.0f, headerTop));

    if (scene.listOpen)
    {
        juce::StringArray rows (styles);
        rows.removeString (style);
        // Removing the selected style leaves the others in index order: for "cathedral" the rows
        // are "canyon" and "inferno", so hoveredRow 1 picks
        // "dropdown_open_if_cathedral_inferno_hovered.png".
        const auto list = catalogue.find ("dropdown_open_if_" + style + "_" + rows[scene.hoveredRow == 1 ? 1 : 0] + "_hovered.png");
        drawWhole (g, list, halfSizeAt (list, 0.0f, (float) (int) ((float) header.getHeight() * 0.5f + headerTop - listOverlap)));
    }
}

void WindowMockup::drawTooltip (juce::Graphics& g, const juce::String& imageName, juce::Point<float> anchor,
                                const juce::String& text) const
{
    using namespace EditorGeometry;
    const auto image = catalogue.find (imageName);
    const float hw = (float) image.getWidth() * 0.5f;
    const float hh = (float) image.getHeight() * 0.5f;
    // Both limits keep the whole image inside the window, even when the ball is near an edge.
    const float x = juce::jlimit (0.0f, (float) windowWidth - hw, anchor.x - tooltipLeftOfAnchor);
    const float y = juce::jlimit (0.0f, (float) windowHeight - hh, anchor.y + tooltipBottomBelowAnchor - hh);

    drawWhole (g, image, { (int) x, (int) y, (int) hw, (int) hh });
    g.setColour (juce::Colours::white);
    g.setFont (fonts.regular (12.0f));
    // This box is centred at x + hw / 2 - 2 and y + hh / 2 - 10, the point TooltipArt centres its
    // bubble on. The lower bounds of 0 keep a tiny image from giving a negative size.
    g.drawText (text, juce::Rectangle<float> (x + 2.0f, y - 8.0f, juce::jmax (0.0f, hw - 8.0f), juce::jmax (0.0f, hh - 4.0f)),
                juce::Justification::centred, false);
}

// Works at one pixel per logical pixel, the mask's scale, so mask and light pixels differ only by
// the body's offset. A software image keeps the pixels in memory for the direct reads and writes
// below.
juce::Image WindowMockup::glow (float level) const
{
    // The glow overlay's centred light, cut away over the body with its 8-pixel feather.
    using namespace EditorGeometry;
    juce::Image light (juce::Image::ARGB, windowWidth, windowHeight, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the pixels are read back.
        juce::Graphics g (light);
        const float w = (float) windowWidth;
        const float h = (float) windowHeight;
        juce::ColourGradient gradient (juce::Colours::white.withAlpha (level), w * 0.5f, h * 0.5f,
                                       juce::Colours::white.withAlpha (0.0f), w * 0.5f + 0.95f * h, h * 0.5f, true);
        const auto seashell = Palette::seashell;
        gradient.addColour (0.15, juce::Colours::white.withAlpha (0.95f * level));
        gradient.addColour (0.3, seashell.withAlpha (0.85f * level));
        gradient.addColour (0.5, seashell.withAlpha (0.6f * level));
        gradient.addColour (0.7, juce::Colours::white.withAlpha (0.3f * level));
        gradient.addColour (0.85, juce::Colours::white.withAlpha (0.1f * level));
        g.setGradientFill (gradient);
        g.fillAll();
    }

    const auto mask = catalogue.find ("DOZA_Main_pill_mask.png");
    const int ox = (int) bodyBounds.getX();
    const int oy = (int) bodyBounds.getY();
    constexpr int feather = 8;
    // Positions outside the mask count as not body, so the search may probe past its edges.
    const auto inPill = [&] (int i, int j)
    {
        return i >= 0 && j >= 0 && i < mask.getWidth() && j < mask.getHeight() && mask.getPixelAt (i, j).getAlpha() > 0;
    };

    // The loops reach one feather beyond the mask because pixels there can still lie close enough
    // to the body to be dimmed.
    for (int j = -feather; j < mask.getHeight() + feather; ++j)
        for (int i = -feather; i < mask.getWidth() + feather; ++i)
        {
            const int x = i + ox;
            const int y = j + oy;

            if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight)
                continue;

            // Starts just beyond the feather, meaning no body pixel is near. The square search
            // reaches about 11.3 at its corners, but distances above 9 cannot replace this start
            // value.
            float d = feather + 1.0f;

            // A distance of 0 means the pixel is body itself, so no further rows need searching.
            for (int dy = -feather; dy <= feather && d > 0.0f; ++dy)
                for (int dx = -feather; dx <= feather; ++dx)
                    if (inPill (i + dx, j + dy))
                        d = juce::jmin (d, std::sqrt ((float) (dx * dx + dy * dy)));

            if (d <= (float) feather)
            {
                const auto pixel = light.getPixelAt (x, y);
                // Alpha falls in proportion to the distance: 0 on the body, half at 4 pixels,
                // unchanged at 8.
                light.setPixelAt (x, y, pixel.withAlpha ((juce::uint8) (pixel.getAlpha() * (d / (float) feather))));
            }
        }

    return light;
}

juce::Image WindowMockup::contactSheet() const
{
    // Every control image at its own pixel size on the window colour, their bounds outlined.
    constexpr int width = 1200;
    constexpr int gap = 12;
    // The height is fixed, so the rows of images have to fit within 1000 pixels.
    juce::Image sheet (juce::Image::ARGB, width, 1000, true);
    juce::Graphics g (sheet);
    g.fillAll (Palette::window);
    int x = gap;
    int y = gap;
    int rowHeight = 0;

    for (const auto& entry : catalogue.entries())
    {
        const auto& image = entry.image;

        if (image.getWidth() > 400)
            continue;

        // Starts a new row when the image would cross the right edge, below the tallest image of
        // the row just finished.
        if (x + image.getWidth() > width)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }

        // Images are drawn with the current colour's opacity, so the 0.3 left by the previous
        // outline has to be reset.
        g.setOpacity (1.0f);
        g.drawImageAt (image, x, y);
        g.setColour (juce::Colours::red.withAlpha (0.3f));
        g.drawRect (x, y, image.getWidth(), image.getHeight());
        x += image.getWidth() + gap;
        rowHeight = juce::jmax (rowHeight, image.getHeight());
    }

    return sheet;
}
