#include "DropdownArt.h"

#include "ArtCanvas.h"
#include "editor/EditorGeometry.h"
#include "Palette.h"
#include "Shading.h"

namespace
{
    constexpr float labelHeight = 11.0f;
    constexpr float chevronWidth = 6.0f;

    // Rows of the open list, in the list image's logical pixels. The dropdown splits the band
    // where the rows meet: at 30 for the long lists, at 20.5 for the short one.
    struct ListLayout
    {
        juce::Rectangle<float> panel;
        juce::Rectangle<float> rows[2];
    };

    ListLayout layoutFor (int pixelHeight)
    {
        if (pixelHeight == DropdownArt::shortListPixelHeight)
            return { { 22.0f, 1.0f, 93.0f, 41.0f }, { { 25.0f, 3.0f, 87.0f, 16.5f }, { 25.0f, 22.5f, 87.0f, 16.5f } } };

        return { { 22.0f, 1.0f, 93.0f, 56.0f }, { { 25.0f, 4.0f, 87.0f, 23.5f }, { 25.0f, 31.5f, 87.0f, 23.5f } } };
    }
}

DropdownArt::DropdownArt (const ArtFonts& fontsToUse) : fonts (fontsToUse)
{
}

juce::Rectangle<float> DropdownArt::capsule()
{
    // The press band lies at x 20 to 117 and, in the header image, from y 9; the open list
    // covers everything from y 27 down, so the capsule ends there.
    const auto band = EditorGeometry::headerPressBand.toFloat();
    return { band.getX(), 3.0f, band.getWidth(), EditorGeometry::listTop - EditorGeometry::headerTop - 3.0f };
}

juce::Image DropdownArt::header (const juce::String& style, bool hovered) const
{
    ArtCanvas canvas (pixelWidth, headerPixelHeight, EditorGeometry::controlScale);
    auto& g = canvas.graphics();
    const auto box = capsule();

    juce::Path shape;
    shape.addRoundedRectangle (box, box.getHeight() * 0.5f);
    Shading::castRaised (canvas, shape, hovered ? 2.6f : 2.0f);
    Shading::fillRaised (canvas, shape, hovered ? Palette::light : Palette::faceTop,
                         hovered ? Palette::faceTop : Palette::bodyBottom);

    const auto text = hovered ? Palette::deepInk : Palette::ink;
    auto labelArea = box.withTrimmedRight (chevronWidth + 8.0f).withTrimmedLeft (8.0f);
    g.setColour (text);
    g.setFont (fonts.medium (labelHeight).withExtraKerningFactor (0.04f));
    g.drawText (style, labelArea, juce::Justification::centred, false);

    const juce::Point<float> tip (box.getRight() - 13.0f, box.getCentreY() + 1.6f);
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

    juce::Path panel;
    panel.addRoundedRectangle (layout.panel, 10.0f);
    canvas.dropShadow (panel, Palette::shade.withAlpha (0.4f), 3.5f, { 0.0f, 2.0f });
    g.setGradientFill (juce::ColourGradient::vertical (Palette::faceTop, layout.panel.getY(),
                                                       Palette::bodyTop, layout.panel.getBottom()));
    g.fillPath (panel);
    canvas.innerShadow (panel, Palette::shade.withAlpha (0.2f), 1.2f, { 0.0f, 1.0f });

    for (int row = 0; row < 2; ++row)
    {
        const auto area = layout.rows[row];
        const bool lit = row == hoveredRow;

        if (lit)
        {
            juce::Path highlight;
            highlight.addRoundedRectangle (area, juce::jmin (8.0f, area.getHeight() * 0.5f));
            Shading::fillRecessed (canvas, highlight, Palette::window.darker (0.04f), 1.6f);
        }

        g.setColour (lit ? Palette::deepInk : Palette::ink.withAlpha (0.85f));
        g.setFont (fonts.medium (labelHeight).withExtraKerningFactor (0.04f));
        g.drawText (rows[row], area, juce::Justification::centred, false);
    }

    return canvas.getImage();
}
