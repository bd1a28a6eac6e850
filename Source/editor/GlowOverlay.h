#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// The animated light over the whole editor: a large glow centred on the window that flashes once
// at opening and breathes while audio is present, and a smaller spot that follows the mouse.
// Both are cut away over the plug-in's body (the pill of the artwork) with a feathered edge.
class GlowOverlay : public juce::Component,
                    public juce::Timer
{
public:
    struct Settings
    {
        float maskOffsetX = 0.0f;     // top-left corner of the mask in the overlay, truncated to whole pixels
        float maskOffsetY = 0.0f;
        juce::Colour outerColour;     // outer gradient stops and the transparent rim
        juce::Colour midColour;       // middle gradient stops
        float breathStep = 0.0f;      // radians per tick
        float pulseStep = 0.0f;       // radians per tick
        float riseCoefficient = 0.0f; // share of the distance per tick for a rising glow and for the spot
        float fallCoefficient = 0.0f; // share of the distance per tick for a falling glow
        float spotTarget = 0.0f;
        float spotRadius = 0.0f;      // fraction of the overlay's larger side
        float glowMax = 0.0f;         // peak of the pulse and top of the breathing
        float glowMin = 0.0f;         // bottom of the breathing
        int featherWidth = 0;         // pixels over which the light fades in beside the pill
        int frameRateHz = 0;          // 0 or less runs no timer
    };

private:
    Settings settings;
    juce::Image mask;            // a pixel with alpha above 0 belongs to the pill
    juce::Image buffer;          // the light, rendered afresh on every paint
    float breathPhase = 0.0f;    // [0, 2 pi)
    float glowLevel = 0.0f;
    float spotLevel = 0.0f;
    float spotX = 0.5f;          // fractions of the overlay's width and height
    float spotY = 0.5f;
    bool pulseActive = false;
    float pulsePhase = 0.0f;     // [0, pi) while a pulse runs
    bool breathing = false;
    juce::Image cutout;          // 255 where light may show, 0 over the pill, a ramp across the feather
    bool cutoutValid = false;

    struct Span
    {
        int y, left, right;
    };

    std::vector<Span> litSpans;     // runs of each row where the cutout lets light through, rows in order
    std::vector<Span> featherSpans; // the runs where it lets only part of it through
    juce::RectangleList<int> drawArea; // the overlay less the pill's inside, a few pixels clear of any light

    // What a paint would show: the levels that are drawn (0 below the visible threshold) and the
    // spot's place. A tick that leaves it as the last repainted one asks for no repaint.
    struct Frame
    {
        float glow, spot, x, y;
        bool operator== (const Frame& other) const noexcept
        {
            return glow == other.glow && spot == other.spot && x == other.x && y == other.y;
        }
    };

    std::optional<Frame> lastRepaintedFrame;

public:
    explicit GlowOverlay (const Settings& newSettings);
    ~GlowOverlay() override;

    // Also rebuilds the cutout for the mask already held, whose pixels may have changed.
    void setGlowMask (const juce::Image& newMask);
    void triggerGlowPulse();
    void setGlowBreathing (bool shouldBreathe);
    void setGlowTarget (float x, float y);

    float getGlowLevel() const noexcept { return glowLevel; }
    float getSpotLevel() const noexcept { return spotLevel; }
    juce::Point<float> getSpotPosition() const noexcept { return { spotX, spotY }; }
    bool isPulseActive() const noexcept { return pulseActive; }
    float getPulsePhase() const noexcept { return pulsePhase; }
    float getBreathPhase() const noexcept { return breathPhase; }
    // Where a tick repaints: the overlay less the pill's inside once the cutout is built.
    const juce::RectangleList<int>& getRepaintArea() const noexcept { return drawArea; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    void updateCutout();
    void renderLight();
    void applyCutout();
    void buildCutout();
    void buildSpans (const juce::Image::BitmapData& shares);
    void buildDrawArea (const juce::Image::BitmapData& shares);
    Frame frameToShow() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowOverlay)
};
