#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rotary mix control: a juce::Slider drawn as one line image that turns with the value over
// 264 degrees on top of the knob face in the background artwork.
class ImageKnob : public juce::Slider
{
public:
    juce::Point<float> knobCentre; // where the image's centre is drawn and turns, in the knob's coordinates

private:
    juce::Image knobImage; // the line at the minimum, two pixels per logical pixel

public:
    ImageKnob();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageKnob)
};
