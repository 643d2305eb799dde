/*
 * Picks the mini player's opening position: the stored one if some screen still holds it, else a
 * corner computed from the home screen.
 */
#include "win/media/mini_player_place.h"

#include "win/multiwin/window_geometry.h"

namespace orvel::win {
namespace {

constexpr int64_t kOriginSlack = 20;
constexpr double kRightGap = 28, kBottomGap = 84;  // points

// Wide arithmetic: a stored position may lie anywhere in the 32-bit range.
bool centre_on(const platform::Screen& screen, int64_t x, int64_t y, int64_t w, int64_t h) {
  // The near edges test the corner, the far edges the centre. On a 1920 px wide screen at 0 with w
  // 384, x may run from -20 to 1727, as 1728 + 192 reaches 1920.
  const platform::RectPx& f = screen.frame;
  return x >= f.x - kOriginSlack && y >= f.y - kOriginSlack && x + w / 2 < int64_t{f.x} + f.w &&
         y + h / 2 < int64_t{f.y} + f.h;
}

}  // namespace

std::optional<platform::PointPx> mini_player_position(std::optional<PositionPair> stored,
                                                      std::span<const platform::Screen> screens,
                                                      std::optional<size_t> home, int32_t w, int32_t h) {
  if (stored) {
    for (const platform::Screen& screen : screens)
      if (centre_on(screen, stored->first, stored->second, w, h))
        return platform::PointPx{stored->first, stored->second};
  }
  if (screens.empty()) return std::nullopt;
  const platform::Screen& screen = home && *home < screens.size() ? screens[*home] : screens.front();
  const platform::RectPx& f = screen.frame;
  // Gaps grow with the screen's scale, while w and h are pixels already. A 1920 × 1080 screen at
  // scale 1 and a 384 × 132 window give 1508, 864.
  return platform::PointPx{f.x + f.w - trunc_px(kRightGap * screen.scale) - w,
                           f.y + f.h - trunc_px(kBottomGap * screen.scale) - h};
}

}  // namespace orvel::win
