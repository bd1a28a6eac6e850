/*
 * Builds one fixed GlowOverlay::Settings value, so the glow tests can work out phases, levels and
 * pixel positions from known numbers.
 */
#pragma once

#include "editor/GlowOverlay.h"

// The settings the editor hands its glow.
inline GlowOverlay::Settings editorGlowSettings()
{
    GlowOverlay::Settings settings;
    settings.maskOffsetX = 31.5f;
    settings.maskOffsetY = 35.0f;
    settings.outerColour = juce::Colour (0xFFFFFFFF);
    settings.midColour = juce::Colour (0xFFFFF5EE);
    settings.breathStep = 0.14f;
    settings.pulseStep = 0.12f;
    // Share of the gap to the target closed per tick: 5 % rising, 25 % falling.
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
