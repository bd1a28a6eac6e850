#pragma once

#include "announcements/AnnouncementHooks.h"
#include "editor/GlowOverlay.h"
#include "editor/ImageDropdown.h"
#include "editor/ImageKnob.h"
#include "editor/ImageSlider.h"
#include "editor/SliderTooltipOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class REDADEROAudioProcessor;

// The plug-in's fixed 413 x 434 window: the background artwork with the style dropdown, the hue
// and expanse sliders, the mix knob, the sliders' tooltip and the glow on top. The controls reach
// the parameters only through attachments; "style" goes through a hidden combo box, the one
// control that carries it both ways.
class REDADEROAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    // Draws the background picture scaled into the window. At a display scale below the
    // picture's own, JUCE 7's software renderer samples rather than filters, which breaks up the
    // fine lines; so the canvas draws from a copy filtered down once for the current scale.
    class BackgroundCanvas : public juce::Component
    {
    public:
        const juce::Image* image = nullptr; // not owned

    private:
        juce::Image scaledCopy;      // image filtered to the display's pixel size, or empty
        const juce::Image* scaledFrom = nullptr;
        int scaledWidth = 0, scaledHeight = 0;

    public:
        void paint (juce::Graphics& g) override;

    private:
        const juce::Image& imageFor (int pixelWidth, int pixelHeight);
    };

private:
    REDADEROAudioProcessor& processorRef;
    juce::Component content;
    BackgroundCanvas backgroundCanvas;
    juce::Image backgroundImage;
    ImageDropdown styleDropdown;
    ImageSlider hueSlider;
    ImageSlider expanseSlider;
    ImageKnob mixKnob;
    juce::ComboBox styleCombo;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> styleAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> hueAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> expanseAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment;
    SliderTooltipOverlay tooltipOverlay;
    std::unique_ptr<GlowOverlay> glowOverlay;
    juce::Image glowMask;
    // The delayed announcement check and the banner it shows above everything else, which
    // resized lays out; declared after the other children.
    AnnouncementHooks announcementHooks { *this, processorRef };
    bool introRunning = true;
    int introTick = 0;
    float hueTarget = 0.5f;
    float expanseTarget = 0.5f;
    float mixTarget = 0.5f;

public:
    explicit REDADEROAudioProcessorEditor (REDADEROAudioProcessor& owner);
    ~REDADEROAudioProcessorEditor() override;

    // What the editor hands its glow.
    static GlowOverlay::Settings glowSettings();

    // The page that the logo opens: the maker's web-site address followed by "/ui".
    static juce::URL logoLink();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The sliders' tooltip, forwarded to the one overlay; positions in the editor's coordinates.
    void hideSliderTooltip();
    void setSliderTooltipText (const juce::String& text);
    void setSliderTooltipAnchor (juce::Point<float> anchor);
    void showSliderTooltip (const juce::Image& image, const juce::Font& font, const juce::String& text,
                            juce::Point<float> startAnchor, juce::Point<float> anchor, float minY, float maxY);

private:
    void timerCallback() override;
    void applyStylePreset (int style);
    void placeSlider (ImageSlider& slider, juce::Rectangle<int> bounds, float trackX, int tooltipKind);
    void showComboSelectionInDropdown();
    void stepIntro();
    void feedGlow();

    // Tests reach the controls through it.
    friend class EditorProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (REDADEROAudioProcessorEditor)
};
