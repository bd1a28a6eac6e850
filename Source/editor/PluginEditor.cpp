#include "editor/PluginEditor.h"

#include "BinaryData.h"
#include "editor/EditorGeometry.h"
#include "editor/ImageDownscale.h"
#include "editor/UiAssets.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr int timerIntervalMs = 33;
constexpr int introTicks = 15;
constexpr float introDepth = 0.15f; // how far below its value each control starts

// The dropdown's own hue and expanse for each style; they differ from the values the processor
// writes for a style when it is prepared.
struct StylePreset
{
    float hue, expanse;
};

constexpr StylePreset dropdownPresets[] = { { 0.5f, 0.24f }, { 0.52f, 0.40f }, { 0.40f, 0.08f } };

float rawValue (REDADEROAudioProcessor& processor, const char* parameterId)
{
    const auto* value = processor.parameterState.getRawParameterValue (parameterId);
    return value != nullptr ? value->load() : 0.5f;
}

bool isFullyOpaque (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 255)
                return false;

    return true;
}

bool isBeingDragged (const ImageSlider& slider)
{
    return slider.isDraggingBall();
}

bool isBeingDragged (const ImageKnob& knob)
{
    return knob.getThumbBeingDragged() >= 0;
}
} // namespace

//==============================================================================
void REDADEROAudioProcessorEditor::BackgroundCanvas::paint (juce::Graphics& g)
{
    using namespace EditorGeometry;

    if (image == nullptr || ! image->isValid())
    {
        g.fillAll (windowColour);
        return;
    }

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& picture = imageFor (juce::roundToInt ((float) windowWidth * scale), juce::roundToInt ((float) windowHeight * scale));

    // The canvas is opaque, so that nothing beneath it is painted: where the picture may have
    // transparent pixels, the window colour goes under it.
    if (picture.hasAlphaChannel())
        g.fillAll (windowColour);

    g.drawImage (picture, 0, 0, windowWidth, windowHeight, 0, 0, picture.getWidth(), picture.getHeight());
}

const juce::Image& REDADEROAudioProcessorEditor::BackgroundCanvas::imageFor (int pixelWidth, int pixelHeight)
{
    // At or above the picture's own resolution there is nothing to filter away.
    if (pixelWidth >= image->getWidth() || pixelHeight >= image->getHeight() || pixelWidth <= 0 || pixelHeight <= 0)
        return *image;

    if (scaledFrom != image || scaledWidth != pixelWidth || scaledHeight != pixelHeight || ! scaledCopy.isValid())
    {
        scaledCopy = downscaledByArea (*image, pixelWidth, pixelHeight);

        // An opaque picture is kept without alpha, which JUCE copies to the screen without blending.
        if (isFullyOpaque (scaledCopy))
            scaledCopy = scaledCopy.convertedToFormat (juce::Image::RGB);
        scaledFrom = image;
        scaledWidth = pixelWidth;
        scaledHeight = pixelHeight;
    }

    return scaledCopy;
}

//==============================================================================
REDADEROAudioProcessorEditor::REDADEROAudioProcessorEditor (REDADEROAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processorRef (owner)
{
    using namespace EditorGeometry;
    auto& parameters = processorRef.parameterState;

    setSize (windowWidth, windowHeight);
    setResizable (false, false);
    setResizeLimits (windowWidth, windowHeight, windowWidth, windowHeight);
    setOpaque (true);

    addAndMakeVisible (content);
    content.setBounds (0, 0, windowWidth, windowHeight);
    content.setInterceptsMouseClicks (false, true);

    backgroundImage = loadUiImage ("DOZA_2_BG_2.png", BinaryData::DOZA_2_BG_2_png, BinaryData::DOZA_2_BG_2_pngSize);
    backgroundCanvas.image = &backgroundImage;
    backgroundCanvas.setBounds (0, 0, windowWidth, windowHeight);
    backgroundCanvas.setInterceptsMouseClicks (false, false);
    backgroundCanvas.setOpaque (true);
    content.addAndMakeVisible (backgroundCanvas);

    styleDropdown.setBounds (dropdownBounds);
    styleDropdown.onSelect = [this] (int style) { applyStylePreset (style); };

    // Items first: the attachment selects the item at the parameter's index as it attaches.
    styleCombo.addItem ("Canyon", 1);
    styleCombo.addItem ("Cathedral", 2);
    styleCombo.addItem ("Inferno", 3);
    styleCombo.setSelectedId (1, juce::dontSendNotification);
    addChildComponent (styleCombo);
    styleCombo.setVisible (false);
    styleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, ParameterIds::style, styleCombo);
    showComboSelectionInDropdown();
    styleCombo.onChange = [this] { showComboSelectionInDropdown(); };

    // Tooltip kinds: the tone words for hue, seconds for expanse.
    placeSlider (hueSlider, hueSliderBounds, hueSliderTrackX, 1);
    hueAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, ParameterIds::hue, hueSlider);
    placeSlider (expanseSlider, expanseSliderBounds, expanseSliderTrackX, 2);
    expanseAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, ParameterIds::expanse, expanseSlider);

    mixKnob.setBounds (knobBounds);
    mixKnob.knobCentre = knobCentreInKnob;
    content.addAndMakeVisible (mixKnob);
    mixAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, ParameterIds::mix, mixKnob);

    // Above the sliders and the knob, so that its open list covers them.
    content.addAndMakeVisible (styleDropdown);

    tooltipOverlay.setBounds (0, 0, getWidth(), getHeight());
    content.addAndMakeVisible (tooltipOverlay);
    tooltipOverlay.toFront (false);

    const auto style = (int) rawValue (processorRef, ParameterIds::style);
    styleDropdown.setSelectedIndex (style);
    styleCombo.setSelectedId (style + 1, juce::dontSendNotification);

    resized();
    announcementHooks.start();

    glowMask = juce::ImageCache::getFromMemory (BinaryData::DOZA_Main_pill_mask_png, BinaryData::DOZA_Main_pill_mask_pngSize);
    glowOverlay = std::make_unique<GlowOverlay> (glowSettings());
    glowOverlay->setGlowMask (glowMask);
    content.addAndMakeVisible (*glowOverlay);
    glowOverlay->setBounds (0, 0, windowWidth, windowHeight);
    glowOverlay->toFront (false);
    glowOverlay->triggerGlowPulse();

    // The intro starts each control below its value; without notification nothing is written.
    hueTarget = rawValue (processorRef, ParameterIds::hue);
    expanseTarget = rawValue (processorRef, ParameterIds::expanse);
    mixTarget = rawValue (processorRef, ParameterIds::mix);
    hueSlider.setValue (hueTarget - introDepth, juce::dontSendNotification);
    expanseSlider.setValue (expanseTarget - introDepth, juce::dontSendNotification);
    mixKnob.setValue (mixTarget - introDepth, juce::dontSendNotification);
    hueSlider.repaintBall();
    expanseSlider.repaintBall();

    startTimer (timerIntervalMs);
}

REDADEROAudioProcessorEditor::~REDADEROAudioProcessorEditor()
{
    stopTimer();
}

GlowOverlay::Settings REDADEROAudioProcessorEditor::glowSettings()
{
    GlowOverlay::Settings settings;
    settings.maskOffsetX = 31.5f;
    settings.maskOffsetY = 35.0f;
    settings.outerColour = juce::Colour (0xFFFFFFFF);
    settings.midColour = juce::Colour (0xFFFFF5EE);
    settings.breathStep = 0.14f;
    settings.pulseStep = 0.12f;
    settings.riseCoefficient = 0.05f;
    settings.fallCoefficient = 0.25f;
    settings.spotTarget = 0.35f;
    settings.spotRadius = 0.25f;
    settings.glowMax = 0.9f;
    settings.glowMin = 0.0f;
    settings.featherWidth = 8;
    settings.frameRateHz = 30;
    return settings;
}

juce::URL REDADEROAudioProcessorEditor::logoLink()
{
    return juce::URL (juce::String (JucePlugin_ManufacturerWebsite) + "/ui");
}

void REDADEROAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (EditorGeometry::logoArea.contains (e.x, e.y) ? juce::MouseCursor::PointingHandCursor
                                                                  : juce::MouseCursor::NormalCursor);
}

void REDADEROAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // A press beside the open list only closes it, even on the logo.
    if (styleDropdown.isOpen() && ! styleDropdown.getBounds().contains (e.x, e.y))
    {
        styleDropdown.setOpen (false);
        return;
    }

    if (EditorGeometry::logoArea.contains (e.x, e.y))
        logoLink().launchInDefaultBrowser();
}

void REDADEROAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (EditorGeometry::windowColour);
}

void REDADEROAudioProcessorEditor::resized()
{
    using namespace EditorGeometry;

    // The window has one size; a host that asks for another gets it back.
    if (getWidth() != windowWidth || getHeight() != windowHeight)
    {
        setSize (windowWidth, windowHeight);
        return;
    }

    for (auto* control : std::initializer_list<juce::Component*> { &styleDropdown, &hueSlider, &expanseSlider, &mixKnob, &tooltipOverlay })
        control->setVisible (true);

    if (glowOverlay != nullptr)
    {
        glowOverlay->setBounds (0, 0, getWidth(), getHeight());
        glowOverlay->setVisible (true);
        glowOverlay->toFront (false);
    }

    // The banner, while one is shown, takes the top 60 pixels of the window less a margin.
    announcementHooks.layOut();

    tooltipOverlay.setBounds (0, 0, getWidth(), getHeight());
}

void REDADEROAudioProcessorEditor::hideSliderTooltip()
{
    tooltipOverlay.hideTooltip();
}

void REDADEROAudioProcessorEditor::setSliderTooltipText (const juce::String& text)
{
    tooltipOverlay.setTooltipText (text);
}

void REDADEROAudioProcessorEditor::setSliderTooltipAnchor (juce::Point<float> anchor)
{
    tooltipOverlay.setTooltipAnchor (anchor);
}

void REDADEROAudioProcessorEditor::showSliderTooltip (const juce::Image& image, const juce::Font& font, const juce::String& text,
                                                      juce::Point<float> startAnchor, juce::Point<float> anchor, float minY, float maxY)
{
    tooltipOverlay.showTooltip (image, font, text, startAnchor, anchor, minY, maxY);
}

void REDADEROAudioProcessorEditor::timerCallback()
{
    if (introRunning)
        stepIntro();

    if (glowOverlay != nullptr)
        feedGlow();
}

void REDADEROAudioProcessorEditor::applyStylePreset (int style)
{
    // The combo notifies only when its selection changes: its attachment writes "style" as one
    // gesture, then its onChange shows the style in the dropdown.
    styleCombo.setSelectedId (style + 1, juce::sendNotificationSync);

    const auto& preset = dropdownPresets[juce::jlimit (0, 2, style)];

    for (const auto& [parameterId, value] : { std::pair { ParameterIds::hue, preset.hue }, std::pair { ParameterIds::expanse, preset.expanse } })
        if (auto* parameter = processorRef.parameterState.getParameter (parameterId))
            parameter->setValueNotifyingHost (value);
}

void REDADEROAudioProcessorEditor::placeSlider (ImageSlider& slider, juce::Rectangle<int> bounds, float trackX, int tooltipKind)
{
    slider.setBounds (bounds);
    slider.trackX = trackX;
    slider.trackTop = EditorGeometry::sliderTrackTop;
    slider.trackBottom = EditorGeometry::sliderTrackBottom;
    slider.setTooltipKind (tooltipKind);
    content.addAndMakeVisible (slider);
}

void REDADEROAudioProcessorEditor::showComboSelectionInDropdown()
{
    styleDropdown.setSelectedIndex (styleCombo.getSelectedId() - 1);
}

void REDADEROAudioProcessorEditor::stepIntro()
{
    ++introTick;
    const auto c = 1.0f - (float) introTick / (float) introTicks;
    const auto rise = (1.0f - c * c) * introDepth;

    // The last tick lands on the values the parameters have now, which the user or the host may
    // have changed since the editor opened. A control the user is dragging is left to the user.
    const auto last = introTick >= introTicks;

    if (last)
    {
        introRunning = false;
        hueTarget = rawValue (processorRef, ParameterIds::hue);
        expanseTarget = rawValue (processorRef, ParameterIds::expanse);
        mixTarget = rawValue (processorRef, ParameterIds::mix);
    }

    const auto sweep = [last, rise] (auto& control, float target)
    {
        if (! isBeingDragged (control))
            control.setValue (last ? target : (target - introDepth) + rise, juce::dontSendNotification);
    };

    sweep (hueSlider, hueTarget);
    sweep (expanseSlider, expanseTarget);
    sweep (mixKnob, mixTarget);
    hueSlider.repaintBall();
    expanseSlider.repaintBall();
}

void REDADEROAudioProcessorEditor::feedGlow()
{
    glowOverlay->setGlowBreathing (processorRef.signalPresent.load());

    const auto mouse = getMouseXYRelative();
    const auto x = juce::jlimit (0.0f, 1.0f, (float) mouse.x / (float) getWidth());
    const auto y = juce::jlimit (0.0f, 1.0f, (float) mouse.y / (float) getHeight());
    glowOverlay->setGlowTarget (x, y);
}
