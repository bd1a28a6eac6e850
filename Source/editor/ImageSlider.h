#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The vertical ball control (hue and expanse): a juce::Slider drawn as one ball image on a track
// of the background artwork, with press and drag handling of its own. A press far from the ball
// makes it jump there, a press near it grabs it where it is; while a drag runs the slider shows
// a value tooltip through the editor it lives in.
class ImageSlider : public juce::Slider
{
public:
    float trackX = 0.0f;      // the track's centre line, in the slider's coordinates
    float trackTop = 0.0f;    // ball centre y at the maximum
    float trackBottom = 0.0f; // ball centre y at the minimum; greater than trackTop

private:
    juce::Image ballImage;    // two pixels per logical pixel
    juce::Image tooltipImage; // of the current kind
    juce::Point<float> tooltipAnchor;               // in the parent's coordinates, y within the track
    std::optional<juce::Point<float>> tooltipStart; // the anchor when the drag started; empty outside a drag
    float grabY = 0.0f;       // mouse y + 12 at the press
    float ballYAtPress = 0.0f;
    bool dragging = false;
    int tooltipKind = 0;      // 0 percent, 1 tone word, 2 seconds, other no text
    juce::Font tooltipFont;
    juce::String tooltipText;

public:
    ImageSlider();

    void setTooltipKind (int kind);

    bool isDraggingBall() const noexcept { return dragging; }
    const juce::String& getTooltipText() const noexcept { return tooltipText; }

    // Repaints the parent over the whole stretch the ball can cover: it is drawn past the
    // slider's edges, and a value set without notification repaints the slider's bounds alone.
    void repaintBall();

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

private:
    void updateTooltipText();
    bool ignoresButtons (const juce::MouseEvent& e); // all but the left, which forget the drag's start
    float ballY() const noexcept;
    void setValueForBallY (float y);
    juce::Point<float> anchorFor (float ballCentreY) const noexcept;
    void endDrag();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSlider)
};
