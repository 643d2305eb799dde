#pragma once

#include <cstdint>
#include <span>

namespace orvel::win {

// The browser's 64 × 64 window icon, RGBA, rows from the top.
std::span<const uint8_t> window_icon_rgba();

}  // namespace orvel::win
