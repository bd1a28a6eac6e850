/*
 * Hands out references into one live editor, so what a test does through the probe happens to that
 * editor, which must outlive it.
 */
#pragma once

#include "editor/PluginEditor.h"

// The editor's controls and state, for the tests to drive and read.
class EditorProbe
{
public:
    explicit EditorProbe (REDADEROAudioProcessorEditor& e) : editor (e) {}

    ImageDropdown& dropdown() { return editor.styleDropdown; }
    ImageSlider& hueSlider() { return editor.hueSlider; }
    ImageSlider& expanseSlider() { return editor.expanseSlider; }
    ImageKnob& mixKnob() { return editor.mixKnob; }
    juce::ComboBox& styleCombo() { return editor.styleCombo; }
    SliderTooltipOverlay& tooltipOverlay() { return editor.tooltipOverlay; }
    // Dereferences the editor's pointer without a check, so the overlay must exist by then.
    GlowOverlay& glow() { return *editor.glowOverlay; }
    juce::Component& backgroundCanvas() { return editor.backgroundCanvas; }
    bool introRunning() const { return editor.introRunning; }
    // Runs one timer step directly.
    void tick() { editor.timerCallback(); }

private:
    REDADEROAudioProcessorEditor& editor;
};
