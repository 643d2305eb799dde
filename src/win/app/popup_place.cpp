#include "win/app/popup_place.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvel::win {

namespace {

constexpr double kMargin = 6;   // kept free between the popup and the window's edges
constexpr double kGap = 6;      // between the anchor and a popup below or above it
constexpr double kSideGap = 8;  // between the anchor and a popup beside it
constexpr double kMinSide = 10;

// Half away from zero, saturated to 32 bits (NaN gives 0).
int32_t pixels(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(r, lo, hi));
}

// The lowest a popup's bottom edge may go, in content-area points: the
// window's bottom, or the screen's work area where that reaches lower.
double lowest_bottom(const PopupPlaceInput& in) {
  double bottom = in.area_h;
  if (in.work_area) {
    const double work_bottom = static_cast<double>(in.work_area->y) + in.work_area->h - in.origin.y;
    bottom = std::max(bottom, work_bottom / in.scale);
  }
  return bottom - kMargin;
}

}  // namespace

double popup_zoom(double popup_scale, double scale) {
  const double z = popup_scale / scale;
  return z >= 0.75 && z <= 2.5 && std::abs(z - 1) >= 0.03 ? z : 1;
}

PopupPlacement place_popup_frame(const PopupPlaceInput& in) {
  const double W = in.area_w, H = in.area_h, s = in.scale, k = in.ui_scale;
  const double z = popup_zoom(in.popup_scale, s);
  const double pw = std::max(std::min(z * in.w, W - 2 * kMargin), kMinSide);
  double ph = std::max(z * in.h, kMinSide);
  const double ax = k * in.anchor.x, ay = k * in.anchor.y, aw = k * in.anchor.width, ah = k * in.anchor.height;

  const std::string_view place = in.placement;
  double x = ax, y = 0;
  if (place == "below-end") {
    x = ax + aw - pw;
  } else if (place == "below-center") {
    x = ax + aw / 2 - pw / 2;
  } else if (place == "right") {
    x = ax + aw + kSideGap;
    if (x + pw > W - kMargin) x = ax - pw - kSideGap;
  } else if (place == "point") {
    x = ax + pw > W - kMargin ? ax - pw : ax + 1;
  }
  if (place == "right") {
    // Beside its anchor a popup covers nothing of it: too low, it slides up.
    y = std::max(std::min(ay, H - kMargin - ph), kMargin);
  } else {
    const double below = place == "point" ? ay + 1 : ay + ah + kGap;
    const double above = place == "point" ? ay - ph : ay - ph - kGap;
    const bool fits_below = below + ph <= H - kMargin, fits_above = above >= kMargin;
    // Where it fits on neither side it still goes below: clamped into the
    // window it would lie over its anchor, and a second press on a button
    // meant to close the menu would pick one of its rows.
    y = (place == "above" ? fits_above : !fits_below && fits_above) ? above : below;
  }
  ph = std::max(std::min(ph, lowest_bottom(in) - y), kMinSide);
  x = std::clamp(x, kMargin, std::max(W - pw - kMargin, kMargin));

  // The window's origin is whole pixels already; only the offsets round.
  auto offset = [](int32_t origin, double v) { return pixels(static_cast<double>(origin) + pixels(v)); };
  const platform::RectPx frame{offset(in.origin.x, x * s), offset(in.origin.y, y * s), std::max(pixels(pw * s), 1),
                               std::max(pixels(ph * s), 1)};
  return {x, y, pw, ph, z, frame};
}

}  // namespace orvel::win
