/*
 * Moves a ball along a track with mouse handling that replaces juce::Slider's own. A press or drag
 * becomes a ball position, then a value set with synchronous notification, and valueChanged
 * refreshes the tooltip text while dragging is set. The tooltip is drawn by the enclosing editor,
 * which gets positions in the parent's coordinates. trackX, trackTop and trackBottom must be set
 * before the slider is used, because the conversions divide by the track's length.
 */
#include "editor/ImageSlider.h"

#include "BinaryData.h"
#include "editor/PluginEditor.h"
#include "editor/UiAssets.h"

namespace
{
// The ball is grabbed 12 pixels above the pointer, so that the finger does not hide it; a press
// farther than grabReach from the ball makes it jump instead.
constexpr float grabOffset = 12.0f;
constexpr float grabReach = 20.0f;

constexpr float darkerBelow = 0.45f;
constexpr float brighterAbove = 0.55f;

juce::Image tooltipImageOfKind (int kind)
{
    using namespace BinaryData;

    switch (kind)
    {
        case 0:  return loadUiImage ("ToolTip_Immerse2.png", ToolTip_Immerse2_png, ToolTip_Immerse2_pngSize);
        case 1:  return loadUiImage ("ToolTip_Hue2.png", ToolTip_Hue2_png, ToolTip_Hue2_pngSize);
        case 2:  return loadUiImage ("ToolTip_Expanse2.png", ToolTip_Expanse2_png, ToolTip_Expanse2_pngSize);
        default: return loadUiImage ("ToolTip.png", ToolTip_png, ToolTip_pngSize);
    }
}
} // namespace

ImageSlider::ImageSlider()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.001);
    // The 71-pixel ball reaches past the slider's left and right edges.
    setPaintingIsUnclipped (true);
    ballImage = loadUiImage ("slider_ball_with_line.png", BinaryData::slider_ball_with_line_png,
                             BinaryData::slider_ball_with_line_pngSize);
    tooltipFont = makeUiFont();
    // There is no parent yet, so this loads the picture and text without reaching an editor.
    setTooltipKind (0);
}

void ImageSlider::setTooltipKind (int kind)
{
    tooltipKind = kind;
    tooltipImage = tooltipImageOfKind (kind);
    updateTooltipText();

    if (dragging && tooltipImage.isValid())
    {
        // The start can be empty in the middle of a drag, because ignoresButtons clears it without
        // ending the drag. It must be filled before it is dereferenced below.
        if (! tooltipStart)
            tooltipStart = tooltipAnchor;

        if (auto* editor = findParentComponentOfClass<REDADEROAudioProcessorEditor>())
            editor->showSliderTooltip (tooltipImage, tooltipFont, tooltipText, *tooltipStart, tooltipAnchor,
                                       (float) getY() + trackTop, (float) getY() + trackBottom);
    }

    repaintBall();
}

void ImageSlider::mouseExit (const juce::MouseEvent& e)
{
    // Leaving with the button held keeps the drag going; only the release ends it.
    if (e.mods.isAnyMouseButtonDown() || ! dragging)
        return;

    endDrag();
}

void ImageSlider::mouseDown (const juce::MouseEvent& e)
{
    if (ignoresButtons (e))
        return;

    // Set before any value changes, so that valueChanged treats the jump as part of a drag.
    dragging = true;
    grabY = e.position.y + grabOffset;
    const auto currentBallY = ballY();
    ballYAtPress = currentBallY;

    // With a track from 50 to 250 and the ball at 150, a press at 145 gives grabY 157, only 7
    // away, and the value stays. A press at 188 gives 200, which is 50 away, so the ball jumps to
    // 200 and the value becomes 0.25.
    if (std::abs (grabY - currentBallY) > grabReach)
    {
        const auto target = juce::jlimit (trackTop, trackBottom, grabY);
        setValueForBallY (target);
        ballYAtPress = target;
    }

    tooltipAnchor = anchorFor (ballYAtPress);
    tooltipStart = tooltipAnchor;
    // A press that grabs the ball without a jump changes no value, so valueChanged has not
    // refreshed the text.
    updateTooltipText();

    if (tooltipImage.isValid())
        if (auto* editor = findParentComponentOfClass<REDADEROAudioProcessorEditor>())
            editor->showSliderTooltip (tooltipImage, tooltipFont, tooltipText, *tooltipStart, tooltipAnchor,
                                       (float) getY() + trackTop, (float) getY() + trackBottom);

    repaintBall();
}

void ImageSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (ignoresButtons (e))
        return;

    dragging = true;
    // The ball follows the pointer's movement since the press, from where it was (or jumped to).
    const auto target = juce::jlimit (trackTop, trackBottom, e.position.y + grabOffset - grabY + ballYAtPress);
    // The grab offset cancels out: a press at 145 with the ball at 150, dragged to 165, puts the
    // ball at 170.
    setValueForBallY (target);

    tooltipAnchor = anchorFor (target);

    if (! tooltipStart)
        tooltipStart = tooltipAnchor;

    updateTooltipText();

    if (tooltipImage.isValid())
        if (auto* editor = findParentComponentOfClass<REDADEROAudioProcessorEditor>())
        {
            editor->setSliderTooltipAnchor (tooltipAnchor);
            editor->setSliderTooltipText (tooltipText);
        }

    repaintBall();
}

void ImageSlider::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
        endDrag();
}

bool ImageSlider::hitTest (int x, int y)
{
    const auto fx = (float) x;
    // The same offset as for a press, so in pointer terms the area runs from trackTop - 52 to
    // trackBottom - 2.
    const auto grabbedY = (float) y + grabOffset;
    return trackX - 25.0f <= fx && fx <= trackX + 5.0f
        && trackTop - 40.0f <= grabbedY && grabbedY <= trackBottom + 10.0f;
}

void ImageSlider::paint (juce::Graphics& g)
{
    const auto proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    // The y axis points down, so a larger value gives a smaller y.
    const auto centreY = (double) trackBottom - proportion * (double) (trackBottom - trackTop);

    if (! ballImage.isValid())
        return;

    const auto w = ballImage.getWidth();
    const auto h = ballImage.getHeight();
    // A quarter of the picture's size is half the drawn size: a picture 140 wide is drawn 70 wide,
    // starting 35 left of trackX.
    g.drawImage (ballImage, (int) (trackX - (float) w / 4.0f), (int) (centreY - h / 4.0), (int) (w / 2.0), (int) (h / 2.0),
                 0, 0, w, h);
}

void ImageSlider::valueChanged()
{
    // A value from the host moves the ball without a tooltip; one from a drag updates its text.
    if (dragging)
    {
        updateTooltipText();

        if (auto* editor = findParentComponentOfClass<REDADEROAudioProcessorEditor>())
            editor->setSliderTooltipText (tooltipText);
    }

    repaintBall();
}

void ImageSlider::updateTooltipText()
{
    const auto v = (float) getValue();

    switch (tooltipKind)
    {
        // 0.236 shows as 24%.
        case 0:  tooltipText = juce::String (juce::jlimit (0, 100, juce::roundToInt (v * 100.0f))) + "%"; break;
        // Both limits are strict, so exactly 0.45 or 0.55 reads as neutral.
        case 1:  tooltipText = v < darkerBelow ? "darker" : (v > brighterAbove ? "brighter" : "neutral"); break;
        // The range 0 to 1 maps to 5 to 30 seconds; 0.24 gives 11s.
        case 2:  tooltipText = juce::String (juce::jlimit (1, 30, juce::roundToInt (v * 25.0f + 5.0f))) + "s"; break;
        default: tooltipText = {}; break;
    }
}

bool ImageSlider::ignoresButtons (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        return false;

    // The next left-button drag then records a new start, while dragging itself stays unchanged.
    tooltipStart.reset();
    return true;
}

float ImageSlider::ballY() const noexcept
{
    const auto value = (float) getValue();
    const auto minimum = (float) getMinimum();
    const auto maximum = (float) getMaximum();
    return trackBottom - (value - minimum) / (maximum - minimum) * (trackBottom - trackTop);
}

// The inverse of ballY: trackTop gives the maximum and trackBottom the minimum. Callers limit y to
// the track first.
void ImageSlider::setValueForBallY (float y)
{
    const auto share = 1.0f - (y - trackTop) / (trackBottom - trackTop);
    setValue (getMinimum() + share * (getMaximum() - getMinimum()), juce::sendNotificationSync);
}

juce::Point<float> ImageSlider::anchorFor (float ballCentreY) const noexcept
{
    const auto top = (float) getY() + trackTop;
    const auto bottom = (float) getY() + trackBottom;
    // jlimit needs its lower bound first, which jmin and jmax ensure whichever way the track runs.
    return { (float) getX() + trackX, juce::jlimit (juce::jmin (top, bottom), juce::jmax (top, bottom), (float) getY() + ballCentreY) };
}

void ImageSlider::endDrag()
{
    // Cleared first, so that later values from the host move the ball without touching the
    // tooltip.
    dragging = false;
    tooltipStart.reset();

    if (auto* editor = findParentComponentOfClass<REDADEROAudioProcessorEditor>())
        editor->hideSliderTooltip();

    repaintBall();
}

void ImageSlider::repaintBall()
{
    auto* parent = getParentComponent();

    if (parent == nullptr || ! ballImage.isValid())
    {
        repaint();
        return;
    }

    const auto w = ballImage.getWidth();
    const auto h = ballImage.getHeight();
    const auto left = (int) std::floor (trackX - (float) w / 4.0f);
    const auto top = (int) std::floor (trackTop - (float) h / 4.0f);
    // The area covers the ball at both ends of the track, so the old position is erased along with
    // the new one drawn. The extra pixel allows for rounding.
    const auto bottom = (int) std::ceil (trackBottom - (float) h / 4.0f) + h / 2 + 1;
    const juce::Rectangle<int> reach (left, top, w / 2 + 1, bottom - top);
    // Adding the slider's position turns its own coordinates into the parent's.
    parent->repaint (reach.getUnion (getLocalBounds()) + getPosition());
}
