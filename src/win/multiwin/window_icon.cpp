#include "win/multiwin/window_icon.h"

#include <array>

namespace orvel::win {
namespace {

constexpr int kSide = 64;
using Pixels = std::array<uint8_t, kSide * kSide * 4>;

// A blue rounded square with a white ring, drawn at compile time.
constexpr Pixels draw_icon() {
  Pixels px{};
  constexpr int kCorner = 14;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Distance² to the nearest corner centre, for the rounded corners.
      const int cx = x < kCorner ? kCorner - x : x >= kSide - kCorner ? x - (kSide - kCorner - 1) : 0;
      const int cy = y < kCorner ? kCorner - y : y >= kSide - kCorner ? y - (kSide - kCorner - 1) : 0;
      const bool inside = cx * cx + cy * cy <= kCorner * kCorner;
      // Distance² (doubled coordinates) to the centre, for the ring.
      const int dx = 2 * x + 1 - kSide, dy = 2 * y + 1 - kSide;
      const int d2 = dx * dx + dy * dy;
      const bool ring = d2 >= 30 * 30 && d2 <= 42 * 42;
      uint8_t* p = &px[static_cast<size_t>((y * kSide + x) * 4)];
      if (!inside) continue;  // transparent
      p[0] = ring ? 255 : static_cast<uint8_t>(30 + y);
      p[1] = ring ? 255 : static_cast<uint8_t>(90 + y);
      p[2] = ring ? 255 : 200;
      p[3] = 255;
    }
  }
  return px;
}

constexpr Pixels kIcon = draw_icon();

}  // namespace

std::span<const uint8_t> window_icon_rgba() {
  return kIcon;
}

}  // namespace orvel::win
