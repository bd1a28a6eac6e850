/*
 * Paints the whole set of artwork in the constructor and keeps it in memory as pairs of relative
 * path and image. Lookups and writing to disk then work from that list without painting again.
 * Failures in either surface as exceptions.
 */
#include "ArtworkCatalogue.h"

#include "BackgroundArt.h"
#include "DropdownArt.h"
#include "KnobLineArt.h"
#include "PillMaskArt.h"
#include "SliderBallArt.h"
#include "TooltipArt.h"

#include <stdexcept>

namespace
{
    // The order matters: it decides which style becomes row 0 and which row 1 in each open list.
    const juce::StringArray styles { "Canyon", "Cathedral", "Inferno" };
}

// The painters are temporary and the entries keep just finished images, so the fonts need to live
// no longer than this call.
ArtworkCatalogue::ArtworkCatalogue (const ArtFonts& fonts)
{
    items.push_back ({ "DOZA_2_BG_2.png", BackgroundArt (fonts).paint() });
    items.push_back ({ "DOZA_Main_pill_mask.png", PillMaskArt().paint() });
    items.push_back ({ "knob_line_2_new.png", KnobLineArt().paint() });
    items.push_back ({ "slider_ball_with_line.png", SliderBallArt().paint() });
    items.push_back ({ "ToolTip_Immerse2.png", TooltipArt (153, 113).paint() });
    items.push_back ({ "ToolTip_Hue2.png", TooltipArt (189, 113).paint() });
    items.push_back ({ "ToolTip_Expanse2.png", TooltipArt (141, 113).paint() });
    items.push_back ({ "ToolTip.png", TooltipArt (204, 136).paint() });

    const DropdownArt dropdown (fonts);

    for (const auto& style : styles)
    {
        const auto stem = "dropdown_" + style.toLowerCase() + "_selected";
        items.push_back ({ stem + ".png", dropdown.header (style, false) });
        items.push_back ({ stem + "_hovered.png", dropdown.header (style, true) });
    }

    // Each list names the two other styles, the lower index first, one of them hovered.
    for (const auto& style : styles)
    {
        // For Cathedral this leaves Canyon as row 0 and Inferno as row 1.
        juce::StringArray rows (styles);
        rows.removeString (style);
        const int height = style == "Inferno" ? DropdownArt::shortListPixelHeight : DropdownArt::longListPixelHeight;

        // The file name and the lit row come from the same index: Inferno with index 0 gives
        // dropdown_open_if_inferno_canyon_hovered.png with Canyon lit.
        for (int hovered = 0; hovered < 2; ++hovered)
            items.push_back ({ "new_dropdown_open/dropdown_open_if_" + style.toLowerCase() + "_"
                                   + rows[hovered].toLowerCase() + "_hovered.png",
                               dropdown.list (rows, hovered, height) });
    }
}

juce::Image ArtworkCatalogue::find (const juce::String& fileName) const
{
    // Folders are left out of the comparison, so an open list is found by its bare file name. A
    // path without a slash is compared whole.
    for (const auto& entry : items)
        if (entry.path.fromLastOccurrenceOf ("/", false, false) == fileName)
            return entry.image;

    throw std::runtime_error ("no artwork named " + fileName.toStdString());
}

void ArtworkCatalogue::writeTo (const juce::File& folder) const
{
    // Subfolders in the path are created by writePng. A failure stops the loop and leaves the
    // images already written in place.
    for (const auto& entry : items)
        writePng (entry.image, folder.getChildFile (entry.path));
}

void ArtworkCatalogue::writePng (const juce::Image& image, const juce::File& file)
{
    // A fresh file each time: an output stream would otherwise write into the old one's bytes.
    if (! file.getParentDirectory().createDirectory() || (file.exists() && ! file.deleteFile()))
        throw std::runtime_error ("cannot replace " + file.getFullPathName().toStdString());

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}
