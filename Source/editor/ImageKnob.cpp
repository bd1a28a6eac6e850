/*
 * Leaves dragging and value handling to juce::Slider and replaces only its drawing, turning one
 * line picture by the value's share of the range.
 */
#include "editor/ImageKnob.h"

#include "BinaryData.h"
#include "editor/EditorGeometry.h"
#include "editor/UiAssets.h"

namespace
{
constexpr float fullTurn = EditorGeometry::knobSweepRadians;
constexpr float opacity = 0.7f;        // lets the knob face below show through the line
} // namespace

ImageKnob::ImageKnob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.001);
    knobImage = loadUiImage ("knob_line_2_new.png", BinaryData::knob_line_2_new_png, BinaryData::knob_line_2_new_pngSize);
}

void ImageKnob::mouseDown (const juce::MouseEvent& e)
{
    // The base class must see the press: the editor asks getThumbBeingDragged during its intro and
    // leaves a dragged knob alone.
    juce::Slider::mouseDown (e);
}

void ImageKnob::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
}

void ImageKnob::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
}

void ImageKnob::paint (juce::Graphics& g)
{
    if (! knobImage.isValid())
        return;

    // At 0.25 in the range 0 to 1 the line is turned by a quarter of the full sweep.
    const auto proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    const auto angle = (float) (proportion * fullTurn);
    const auto width = (float) knobImage.getWidth();
    const auto height = (float) knobImage.getHeight();

    // Centre the image on the origin, halve it to logical pixels, turn it, then put it on the centre.
    const auto transform = juce::AffineTransform::translation (-width * 0.5f, -height * 0.5f)
                               .scaled (0.5f)
                               .rotated (angle)
                               .translated (knobCentre);

    // The opacity applies to the picture because the last argument below is false; true would fill
    // the picture's shape with the current colour instead.
    g.setOpacity (opacity);
    g.drawImageTransformed (knobImage, transform, false);
    g.setOpacity (1.0f);
}

void ImageKnob::valueChanged()
{
    repaint();
}
