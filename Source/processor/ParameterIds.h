#pragma once

// The ids of the six parameters. Hosts' stored projects and the editor's attachments find the
// parameters by exactly these strings, so they are spelled out only here.
namespace ParameterIds
{
inline constexpr const char* style = "style";
inline constexpr const char* depth = "depth";
inline constexpr const char* hue = "hue";
inline constexpr const char* expanse = "expanse";
inline constexpr const char* mix = "mix";
inline constexpr const char* infernoDrive = "infernoDrive";
} // namespace ParameterIds
