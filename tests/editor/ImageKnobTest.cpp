#include "editor/ImageKnob.h"

#include "BinaryData.h"
#include "ComponentRendering.h"
#include "editor/UiAssets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct AlphaMoments
{
    double total = 0.0;
    juce::Point<double> centroid;
};

// Alpha-weighted mass and centre of an image, in pixel-centre coordinates.
AlphaMoments alphaMoments (const juce::Image& image)
{
    AlphaMoments moments;
    juce::Point<double> sum;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = (double) image.getPixelAt (x, y).getAlpha();
            moments.total += alpha;
            sum += juce::Point<double> (x + 0.5, y + 0.5) * alpha;
        }

    moments.centroid = sum / moments.total;
    return moments;
}
} // namespace

TEST (ImageKnob, IsARotaryDragControlWithoutATextBox)
{
    ImageKnob knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getRange(), juce::Range<double> (0.0, 1.0));
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.001);
    EXPECT_EQ (knob.knobCentre, juce::Point<float>());
}

// The line is drawn at half size about knobCentre, turned clockwise by 264 degrees over the
// range, at 70 % opacity. Where the line's weight lands tells all three apart.
TEST (ImageKnob, TurnsTheHalfSizeLineClockwiseAboutItsCentre)
{
    const auto source = loadUiImage ("knob_line_2_new.png", BinaryData::knob_line_2_new_png, BinaryData::knob_line_2_new_pngSize);
    ASSERT_TRUE (source.isValid());
    const auto sourceMoments = alphaMoments (source);
    const auto offset = sourceMoments.centroid - juce::Point<double> (source.getWidth() * 0.5, source.getHeight() * 0.5);
    ASSERT_GT (offset.getDistanceFromOrigin(), 10.0) << "the artwork must show a direction";

    ImageKnob knob;
    knob.setSize (200, 200); // large enough for the whole 130 x 130 image
    knob.knobCentre = { 100.0f, 100.0f };

    struct Case
    {
        double value, degrees;
    };

    for (const auto& c : { Case { 0.0, 0.0 }, Case { 0.5, 132.0 }, Case { 1.0, 264.0 } })
    {
        SCOPED_TRACE (c.value);
        knob.setValue (c.value, juce::dontSendNotification);
        const auto drawn = alphaMoments (rendering::paintAlone (knob));

        // On screen, y grows downwards, so a positive angle turns clockwise.
        const auto angle = juce::degreesToRadians (c.degrees);
        const juce::Point<double> expected (100.0 + 0.5 * (offset.x * std::cos (angle) - offset.y * std::sin (angle)),
                                            100.0 + 0.5 * (offset.x * std::sin (angle) + offset.y * std::cos (angle)));
        EXPECT_NEAR (drawn.centroid.x, expected.x, 0.5);
        EXPECT_NEAR (drawn.centroid.y, expected.y, 0.5);
        EXPECT_NEAR (drawn.total / (sourceMoments.total * 0.25), 0.7, 0.06) << "resampling a turned image loses a little";
    }
}
