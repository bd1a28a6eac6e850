#include "DropdownArt.h"

#include "ArtCanvas.h"
#include "editor/EditorGeometry.h"
#include "Palette.h"
#include "Shading.h"

namespace
{
    constexpr float labelHeight = 11.0f;
    constexpr float chevronWidth = 6.0f;

    // The open list in the list image's logical pixels: the image is drawn from listTop.
    struct ListLayout
    {
        juce::Rectangle<float> panel;
        juce::Rectangle<float> rows[2];
    };

    ListLayout layoutFor (int pixelHeight)
    {
        using namespace EditorGeometry;

        // The dropdown measures its bands on the images' sizes: the list band starts 40 above
        // the header's bottom edge, and the second row half the list's height less 15 below it.
        const float headerBottom = (float) DropdownArt::headerPixelHeight / controlScale + headerTop;
        const float bandTop = headerBottom - listOverlap - listTop;
        const float split = bandTop + (float) pixelHeight / controlScale * 0.5f - 15.0f;
        const float bottom = listPanelBottom - listTop;

        const juce::Rectangle<float> panel { faceLeft, 0.0f, faceRight - faceLeft, bottom };
        return { panel,
                 { juce::Rectangle<float>::leftTopRightBottom (faceLeft, bandTop, faceRight, split),
                   juce::Rectangle<float>::leftTopRightBottom (faceLeft, split, faceRight, bottom) } };
    }
}

DropdownArt::DropdownArt (const ArtFonts& fontsToUse) : fonts (fontsToUse)
{
}

juce::Rectangle<float> DropdownArt::capsule()
{
    // The header's face, in the header image (drawn from headerTop): it covers the press band
    // of the closed dropdown and, above the open list, the band that applies the style again.
    using namespace EditorGeometry;
    return juce::Rectangle<float>::leftTopRightBottom (faceLeft, 0.0f, faceRight, headerFaceBottom - headerTop);
}

juce::Image DropdownArt::header (const juce::String& style, bool hovered) const
{
    ArtCanvas canvas (pixelWidth, headerPixelHeight, EditorGeometry::controlScale);
    auto& g = canvas.graphics();
    const auto box = capsule();

    juce::Path shape;
    shape.addRoundedRectangle (box, EditorGeometry::faceCornerRadius);
    Shading::castRaised (canvas, shape, hovered ? 2.6f : 2.0f);
    Shading::fillRaised (canvas, shape, hovered ? Palette::light : Palette::faceTop,
                         hovered ? Palette::faceTop : Palette::bodyBottom);

    const auto text = hovered ? Palette::deepInk : Palette::ink;
    auto labelArea = box.withTrimmedRight (chevronWidth + 16.0f).withTrimmedLeft (16.0f);
    g.setColour (text);
    g.setFont (fonts.medium (labelHeight).withExtraKerningFactor (0.04f));
    g.drawText (style, labelArea, juce::Justification::centred, false);

    const juce::Point<float> tip (box.getRight() - 17.0f, box.getCentreY() + 1.6f);
    juce::Path chevron;
    chevron.startNewSubPath (tip.translated (-chevronWidth * 0.5f, -3.0f));
    chevron.lineTo (tip);
    chevron.lineTo (tip.translated (chevronWidth * 0.5f, -3.0f));
    g.setColour (text.withAlpha (hovered ? 1.0f : 0.75f));
    g.strokePath (chevron, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return canvas.getImage();
}

juce::Image DropdownArt::list (const juce::StringArray& rows, int hoveredRow, int pixelHeight) const
{
    ArtCanvas canvas (pixelWidth, pixelHeight, EditorGeometry::controlScale);
    auto& g = canvas.graphics();
    const auto layout = layoutFor (pixelHeight);
    const auto radius = EditorGeometry::faceCornerRadius;

    // The dropdown's bottom edge cuts the list off; nothing is drawn below it, not even a shadow.
    g.reduceClipRegion (juce::Rectangle<float> (0.0f, 0.0f, (float) pixelWidth, layout.panel.getBottom()).toNearestInt());

    // Square at the top, where it hangs from the header's face, rounded at the bottom.
    juce::Path panel;
    panel.addRoundedRectangle (layout.panel.getX(), layout.panel.getY(), layout.panel.getWidth(), layout.panel.getHeight(),
                               radius, radius, false, false, true, true);
    g.setGradientFill (juce::ColourGradient::vertical (Palette::faceTop, layout.panel.getY(),
                                                       Palette::bodyTop, layout.panel.getBottom()));
    g.fillPath (panel);
    canvas.innerShadow (panel, Palette::shade.withAlpha (0.2f), 1.2f, { 0.0f, 1.0f });

    // A hairline where the rows meet, so that each row's whole band reads as its own.
    const auto split = layout.rows[1].getY();
    g.setColour (Palette::shade.withAlpha (0.25f));
    g.fillRect (juce::Rectangle<float> (layout.panel.getX() + 8.0f, split - 0.5f, layout.panel.getWidth() - 16.0f, 1.0f));

    for (int row = 0; row < 2; ++row)
    {
        const auto area = layout.rows[row];
        const bool lit = row == hoveredRow;

        if (lit)
        {
            juce::Path highlight;
            const auto litArea = area.reduced (3.0f, 2.0f);
            highlight.addRoundedRectangle (litArea, juce::jmin (8.0f, litArea.getHeight() * 0.5f));
            Shading::fillRecessed (canvas, highlight, Palette::window.darker (0.04f), 1.6f);
        }

        g.setColour (lit ? Palette::deepInk : Palette::ink.withAlpha (0.85f));
        g.setFont (fonts.medium (labelHeight).withExtraKerningFactor (0.04f));
        g.drawText (rows[row], area, juce::Justification::centred, false);
    }

    return canvas.getImage();
}
