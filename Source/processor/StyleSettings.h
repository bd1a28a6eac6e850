#pragma once

#include <array>

// The style index is the value of the "style" parameter.
namespace Style
{
inline constexpr int canyon = 0;
inline constexpr int cathedral = 1;
inline constexpr int inferno = 2;
} // namespace Style

// What one style fixes: the reverb engine's damping and width, the values that a new instance's
// first preparation writes to "depth", "hue" and "expanse", and the level trim after the stages.
struct StyleSettings
{
    float damping;
    float width;

    float depth;
    float hue;
    float expanse;

    float outputTrim;
};

inline constexpr std::array<StyleSettings, 3> styleSettingsTable {{
    // damping, width, depth, hue, expanse, trim
    { 0.095f, 1.3f, 0.4f, 0.45f, 0.35f, 1.4f },   // Canyon
    { 0.095f, 0.9f, 0.25f, 0.52f, 0.4f, 1.6f },   // Cathedral
    { 0.08f, 1.0f, 0.0f, 0.4f, 0.35f, 0.794f },   // Inferno
}};

// Null for an index that names no style: such a style applies no settings and no trim.
inline const StyleSettings* findStyleSettings (int style) noexcept
{
    if (style < 0 || style >= static_cast<int> (styleSettingsTable.size()))
        return nullptr;
    return &styleSettingsTable[static_cast<size_t> (style)];
}
