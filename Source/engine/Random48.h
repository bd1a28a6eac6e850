#pragma once

#include <cstdint>

// The 48-bit linear congruential rule that both the line-length jitter and the random walk use.
inline std::uint64_t nextRandom48 (std::uint64_t& state) noexcept
{
    state = (state * 25214903917ull + 11ull) & ((std::uint64_t { 1 } << 48) - 1u);
    return state;
}
