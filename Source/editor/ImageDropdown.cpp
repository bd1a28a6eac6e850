/*
 * Paints a header and an open list from pictures at half their pixel size, and turns mouse
 * positions into a style choice. selectedIndex picks the pictures, and the list's bands are
 * measured on those pictures, so hitTest and the mouse handlers agree on where a row lies. The
 * first press opens the list; the next one may report a row or the header through onSelect, and
 * then the list closes. setSelectedIndex and setOpen never call onSelect, so the owner's callback
 * can set the index again without a loop.
 */
#include "editor/ImageDropdown.h"

#include "BinaryData.h"
#include "editor/EditorGeometry.h"
#include "editor/UiAssets.h"

namespace
{
using EditorGeometry::headerTop;
using EditorGeometry::hoverBandBottom;
using EditorGeometry::listOverlap;

bool isInHoverBand (float y)
{
    // The top edge belongs to the band and the bottom edge does not.
    return headerTop <= y && y < hoverBandBottom;
}

// The artwork holds two pixels per logical pixel. Odd sizes round down: a picture 141 pixels wide
// is drawn 70 wide.
void drawHalfSize (juce::Graphics& g, const juce::Image& image, int y)
{
    g.drawImage (image, 0, y, (int) (image.getWidth() * 0.5), (int) (image.getHeight() * 0.5),
                 0, 0, image.getWidth(), image.getHeight());
}
} // namespace

ImageDropdown::ImageDropdown()
{
    using namespace BinaryData;
    canyonHeader = loadUiImage ("dropdown_canyon_selected.png", dropdown_canyon_selected_png, dropdown_canyon_selected_pngSize);
    canyonHeaderHovered = loadUiImage ("dropdown_canyon_selected_hovered.png", dropdown_canyon_selected_hovered_png, dropdown_canyon_selected_hovered_pngSize);
    cathedralHeader = loadUiImage ("dropdown_cathedral_selected.png", dropdown_cathedral_selected_png, dropdown_cathedral_selected_pngSize);
    cathedralHeaderHovered = loadUiImage ("dropdown_cathedral_selected_hovered.png", dropdown_cathedral_selected_hovered_png, dropdown_cathedral_selected_hovered_pngSize);
    infernoHeader = loadUiImage ("dropdown_inferno_selected.png", dropdown_inferno_selected_png, dropdown_inferno_selected_pngSize);
    infernoHeaderHovered = loadUiImage ("dropdown_inferno_selected_hovered.png", dropdown_inferno_selected_hovered_png, dropdown_inferno_selected_hovered_pngSize);
    canyonListCathedralHovered = loadUiImage ("new_dropdown_open/dropdown_open_if_canyon_cathedral_hovered.png", dropdown_open_if_canyon_cathedral_hovered_png, dropdown_open_if_canyon_cathedral_hovered_pngSize);
    canyonListInfernoHovered = loadUiImage ("new_dropdown_open/dropdown_open_if_canyon_inferno_hovered.png", dropdown_open_if_canyon_inferno_hovered_png, dropdown_open_if_canyon_inferno_hovered_pngSize);
    cathedralListCanyonHovered = loadUiImage ("new_dropdown_open/dropdown_open_if_cathedral_canyon_hovered.png", dropdown_open_if_cathedral_canyon_hovered_png, dropdown_open_if_cathedral_canyon_hovered_pngSize);
    cathedralListInfernoHovered = loadUiImage ("new_dropdown_open/dropdown_open_if_cathedral_inferno_hovered.png", dropdown_open_if_cathedral_inferno_hovered_png, dropdown_open_if_cathedral_inferno_hovered_pngSize);
    infernoListCanyonHovered = loadUiImage ("new_dropdown_open/dropdown_open_if_inferno_canyon_hovered.png", dropdown_open_if_inferno_canyon_hovered_png, dropdown_open_if_inferno_canyon_hovered_pngSize);
    infernoListCathedralHovered = loadUiImage ("new_dropdown_open/dropdown_open_if_inferno_cathedral_hovered.png", dropdown_open_if_inferno_cathedral_hovered_png, dropdown_open_if_inferno_cathedral_hovered_pngSize);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ImageDropdown::setSelectedIndex (int index)
{
    // A combo box with nothing selected has id 0, which the editor passes on as -1; the limit
    // turns that into 0.
    selectedIndex = juce::jlimit (0, 2, index);
    listOpen = false;
    hoveredRow = -1;
    repaint();
}

void ImageDropdown::setOpen (bool open)
{
    listOpen = open;

    if (! open)
        hoveredRow = -1;

    repaint();
}

bool ImageDropdown::isOpen() const noexcept
{
    return listOpen;
}

void ImageDropdown::mouseMove (const juce::MouseEvent& e)
{
    const auto y = (float) e.y;

    if (! listOpen)
    {
        // Repaints only when the pointer crosses the band's edge, not on every move.
        if (const auto hovered = isInHoverBand (y); hovered != headerHovered)
        {
            headerHovered = hovered;
            repaint();
        }

        return;
    }

    // Without both pictures there is no band to compare with, so hoveredRow stays as it is.
    if (! hasListGeometry())
        return;

    // Outside the list the row becomes -1, which paint shows like row 0.
    if (const auto row = isInListBand (y) ? rowAt (y) : -1; row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void ImageDropdown::mouseEnter (const juce::MouseEvent& e)
{
    // headerHovered keeps the value it had when the list opened, until the pointer leaves.
    if (listOpen)
        return;

    headerHovered = isInHoverBand ((float) e.y);
    repaint();
}

void ImageDropdown::mouseExit (const juce::MouseEvent&)
{
    headerHovered = false;

    if (listOpen)
        hoveredRow = -1;

    repaint();
}

void ImageDropdown::mouseDown (const juce::MouseEvent& e)
{
    if (! listOpen)
    {
        // The opening press only opens: it chooses nothing and does not call onSelect.
        listOpen = true;
        repaint();
        return;
    }

    const auto y = (float) e.y;

    if (hasListGeometry())
    {
        // The list starts listOverlap above the header's bottom edge. It is tested first, so a
        // press where the two overlap counts as a row.
        if (isInListBand (y))
        {
            // A row never shows the selected style, so this is always a change.
            const auto chosen = styleOfRow (rowAt (y));
            // The style is worked out before this call, because styleOfRow depends on
            // selectedIndex, which changes here. The dropdown is already up to date when onSelect
            // runs.
            setSelectedIndex (chosen);

            if (onSelect)
                onSelect (chosen);
        }
        else if (headerTop <= y && y < headerBottom())
        {
            if (onSelect)
                onSelect (selectedIndex);
        }
    }

    // Needed for a press on the header or outside both bands, where setSelectedIndex has not
    // closed the list.
    listOpen = false;
    hoveredRow = -1;
    repaint();
}

bool ImageDropdown::hitTest (int x, int y)
{
    if (! listOpen)
        return EditorGeometry::headerPressBand.contains (x, y);

    // Without the artwork to measure the list on, the open dropdown takes any press, to close.
    if (! hasListGeometry())
        return true;

    // The list takes presses where it is drawn: a press beside it must not choose a style.
    const auto band = EditorGeometry::headerPressBand;
    // Open, the area keeps the press band's width but runs from the header's top down to the end
    // of the list.
    return band.getX() <= x && x < band.getRight() && headerTop <= (float) y && (float) y < listBottom();
}

void ImageDropdown::paint (juce::Graphics& g)
{
    const auto& header = headerImage (headerHovered);

    // Without a header picture the list is not drawn either, as its position depends on the
    // header's height.
    if (! header.isValid())
        return;

    drawHalfSize (g, header, (int) headerTop);

    if (! listOpen)
        return;

    // Right after opening no row is hovered yet, and the first row shows highlighted.
    if (const auto& list = listImage (hoveredRow == 1); list.isValid())
        drawHalfSize (g, list, (int) (header.getHeight() * 0.5 + headerTop - listOverlap));
}

const juce::Image& ImageDropdown::headerImage (bool hovered) const noexcept
{
    switch (selectedIndex)
    {
        case 1:  return hovered ? cathedralHeaderHovered : cathedralHeader;
        case 2:  return hovered ? infernoHeaderHovered : infernoHeader;
        default: return hovered ? canyonHeaderHovered : canyonHeader;
    }
}

const juce::Image& ImageDropdown::listImage (bool secondRowHovered) const noexcept
{
    switch (selectedIndex)
    {
        case 1:  return secondRowHovered ? cathedralListInfernoHovered : cathedralListCanyonHovered;
        case 2:  return secondRowHovered ? infernoListCathedralHovered : infernoListCanyonHovered;
        default: return secondRowHovered ? canyonListInfernoHovered : canyonListCathedralHovered;
    }
}

bool ImageDropdown::hasListGeometry() const noexcept
{
    // The unhovered header and the list with its first row highlighted stand for all hover states,
    // so hovering never moves the bands.
    return headerImage (false).isValid() && listImage (false).isValid();
}

float ImageDropdown::headerBottom() const noexcept
{
    return (float) headerImage (false).getHeight() * 0.5f + headerTop;
}

float ImageDropdown::listTop() const noexcept
{
    // The same position at which paint draws the list, before paint cuts it to a whole pixel.
    return headerBottom() - listOverlap;
}

float ImageDropdown::listHeight() const noexcept
{
    return (float) listImage (false).getHeight() * 0.5f;
}

float ImageDropdown::listBottom() const noexcept
{
    return listTop() + listHeight();
}

bool ImageDropdown::isInListBand (float y) const noexcept
{
    return listTop() <= y && y < listBottom();
}

int ImageDropdown::rowAt (float y) const noexcept
{
    // The second row begins 15 pixels above the middle of the list. With a list 100 high, 50 + 5
    // <= offset + 20 holds from offset 35 on, so 34 gives row 0 and 35 gives row 1.
    return listHeight() * 0.5f + 5.0f <= y - listTop() + 20.0f ? 1 : 0;
}

// With style 0 selected the rows give 1 and 2, with style 1 they give 0 and 2, and with style 2
// they give 0 and 1. Any row other than 0 counts as the second.
int ImageDropdown::styleOfRow (int row) const noexcept
{
    // The rows list the two other styles, the lower index first.
    if (row == 0)
        return selectedIndex == 0 ? 1 : 0;

    return selectedIndex == 2 ? 1 : 2;
}
