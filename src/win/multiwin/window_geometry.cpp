/*
 * Turns the size, place and scale of a window or screen into a WindowPlace. Sizes become window
 * points by dividing pixels by the scale; offsets given in points become pixels by multiplying
 * with it. Sums run in double or 64-bit integers and are narrowed to 32 bits last, so desktop
 * coordinates near the integer limits saturate instead of overflowing.
 */
#include "win/multiwin/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel::win {
namespace {

constexpr double kZoomedW = 1180, kZoomedH = 760;
constexpr double kMinW = 640, kMinH = 420;

// NaN is caught first because std::clamp would hand it back unchanged, and casting NaN or an
// out-of-range double to int32_t is undefined.
int32_t clamp_px(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

}  // namespace

int32_t trunc_px(double v) {
  return clamp_px(std::trunc(v));
}

int32_t round_px(double v) {
  return clamp_px(std::round(v));
}

bool position_on_a_screen(platform::PointPx pos, std::span<const platform::Screen> screens) {
  // Widened to 64 bits so that origin plus size cannot overflow. For a 1920 × 1080 screen at (0,
  // 0), x may run from -50 to 1819 and y from -50 to 979.
  const int64_t x = pos.x, y = pos.y;
  return std::any_of(screens.begin(), screens.end(), [&](const platform::Screen& s) {
    const int64_t px = s.frame.x, py = s.frame.y, w = s.frame.w, h = s.frame.h;
    return x >= px - 50 && y >= py - 50 && x < px + w - 100 && y < py + h - 100;
  });
}

std::optional<platform::PointPx> saved_position(int32_t x, int32_t y, std::span<const platform::Screen> screens) {
  // Only the pair means "not saved"; a position with a single -1 still goes through the screen
  // check.
  if (x == -1 && y == -1) return std::nullopt;
  if (!position_on_a_screen({x, y}, screens)) return std::nullopt;
  return platform::PointPx{x, y};
}

WindowPlace new_window_place(const SourceWindow& source) {
  WindowPlace place;
  if (source.zoomed) {
    place.w = kZoomedW;
    place.h = kZoomedH;
  } else {
    // Pixels to points: 1200 px at scale 2 is 600 points, which is raised to 640. The scale must
    // not be zero.
    place.w = std::max(source.inner.w / source.scale, kMinW);
    place.h = std::max(source.inner.h / source.scale, kMinH);
  }
  if (source.outer) {
    const int32_t step = trunc_px(36 * source.scale);
    place.pos = platform::PointPx{clamp_px(double(source.outer->x) + step), clamp_px(double(source.outer->y) + step)};
  }
  return place;
}

WindowPlace tab_window_place(const SourceWindow& source, std::optional<platform::PointPx> cursor) {
  WindowPlace place = new_window_place(source);
  // The pointer replaces the cascaded position and keeps the size. A cursor at (1000, 500) with
  // scale 2 gives (700, 460), so it lands 150 points in and 20 points down.
  if (cursor)
    place.pos = platform::PointPx{clamp_px(double(cursor->x) - trunc_px(150 * source.scale)),
                                  clamp_px(double(cursor->y) - trunc_px(20 * source.scale))};
  return place;
}

WindowPlace restored_window_place(double w, double h, int32_t x, int32_t y, std::span<const platform::Screen> screens) {
  WindowPlace place;
  // Both sides must pass or both are replaced: 2000 × 300 becomes 1180 × 760. NaN fails the
  // comparison and also takes the default.
  const bool fits = w >= 480 && h >= 360;
  place.w = fits ? w : kZoomedW;
  place.h = fits ? h : kZoomedH;
  place.pos = saved_position(x, y, screens);
  return place;
}

std::optional<platform::Screen> screen_at(platform::PointPx p, std::span<const platform::Screen> screens) {
  for (const platform::Screen& s : screens) {
    const int64_t x = p.x, y = p.y;
    if (x >= s.frame.x && x < int64_t{s.frame.x} + s.frame.w && y >= s.frame.y && y < int64_t{s.frame.y} + s.frame.h)
      return s;
  }
  return std::nullopt;
}

WindowPlace small_window_place(std::optional<platform::Screen> screen, uint64_t existing) {
  if (!screen) return {std::nullopt, 480, 680};
  // A zero, negative, NaN or infinite scale counts as 1, which keeps the divisions below finite.
  const double s = screen->scale > 0 && std::isfinite(screen->scale) ? screen->scale : 1.0;
  const double mw = screen->frame.w, mh = screen->frame.h;
  WindowPlace place;
  place.w = std::min(std::max(mw / s - 48, 360.0), 480.0);
  place.h = std::min(std::max(mh / s - 150, 320.0), 700.0);
  const int32_t stagger = trunc_px(static_cast<double>(existing % 6) * 28 * s);
  const double px = screen->frame.x, py = screen->frame.y;
  // On a 1920 px wide screen at scale 1 with one existing window, x is 1920 - 512 - 28 = 1380 and
  // y is 72 + 28 = 100. The max keeps the left edge on a narrow screen.
  const double x = std::max(px, px + mw - trunc_px((place.w + 32) * s) - stagger);
  const double y = py + trunc_px(72 * s) + stagger;
  place.pos = platform::PointPx{clamp_px(x), clamp_px(y)};
  return place;
}

WindowPlace peek_window_place(const SourceWindow& source) {
  const double s = source.scale;
  const double iw = source.inner.w / s;
  const double top = std::max(source.top_inset, 0.0);
  const double avail = std::max(source.inner.h / s - top, 200.0);
  WindowPlace place;
  place.w = std::min(std::max(iw * 0.84, 460.0), 1240.0);
  place.h = std::min(std::max(avail - 28, 360.0), 1600.0);
  // Half the leftover width, negative when the minimum exceeds the source: 400 points wide gives a
  // 460 point peek that starts 30 points left of it.
  const double x = source.inner.x + static_cast<double>(trunc_px((iw - place.w) * s * 0.5));
  const double y = source.inner.y + static_cast<double>(trunc_px(((avail - place.h) * 0.5 + top) * s));
  place.pos = platform::PointPx{clamp_px(x), clamp_px(y)};
  return place;
}

}  // namespace orvel::win
