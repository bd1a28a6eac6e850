#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The style selector, drawn from artwork alone. Closed, a header names the selected style
// (0 Canyon, 1 Cathedral, 2 Inferno); open, a list below it offers the two other styles, the
// lower index first. A press on a row selects that style; a press on the header applies the
// selected style again.
class ImageDropdown : public juce::Component
{
public:
    std::function<void (int)> onSelect; // the style picked from the list, or the selected one from the header

private:
    int selectedIndex = 0;
    bool listOpen = false;
    bool headerHovered = false; // closed only
    int hoveredRow = -1;        // open only: -1 none, 0 first, 1 second

    juce::Image canyonHeader;
    juce::Image canyonHeaderHovered;
    juce::Image cathedralHeader;
    juce::Image cathedralHeaderHovered;
    juce::Image infernoHeader;
    juce::Image infernoHeaderHovered;
    juce::Image canyonListCathedralHovered;
    juce::Image canyonListInfernoHovered;
    juce::Image cathedralListCanyonHovered;
    juce::Image cathedralListInfernoHovered;
    juce::Image infernoListCanyonHovered;
    juce::Image infernoListCathedralHovered;

public:
    ImageDropdown();

    // Limits the index to 0..2 and closes the list without calling onSelect.
    void setSelectedIndex (int index);
    void setOpen (bool open);
    bool isOpen() const noexcept;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    bool isHeaderHovered() const noexcept { return headerHovered; }
    int getHoveredRow() const noexcept { return hoveredRow; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    const juce::Image& headerImage (bool hovered) const noexcept;
    const juce::Image& listImage (bool secondRowHovered) const noexcept;
    bool hasListGeometry() const noexcept; // both images that the bands are measured on are there
    float headerBottom() const noexcept;
    float listTop() const noexcept;
    float listHeight() const noexcept;
    float listBottom() const noexcept;
    bool isInListBand (float y) const noexcept;
    int rowAt (float y) const noexcept;
    int styleOfRow (int row) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageDropdown)
};
