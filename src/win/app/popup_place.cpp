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

}  // namespace

double popup_zoom(double popup_scale, double scale) {
  const double z = popup_scale / scale;
  return z >= 0.75 && z <= 2.5 && std::abs(z - 1) >= 0.03 ? z : 1;
}

PopupPlacement place_popup_frame(const PopupPlaceInput& in) {
  const double W = in.area_w, H = in.area_h, s = in.scale, k = in.ui_scale;
  const double z = popup_zoom(in.popup_scale, s);
  const double pw = std::max(std::min(z * in.w, W - 2 * kMargin), kMinSide);
  const double ph = std::max(std::min(z * in.h, H - 2 * kMargin), kMinSide);
  const double ax = k * in.anchor.x, ay = k * in.anchor.y, aw = k * in.anchor.width, ah = k * in.anchor.height;

  const std::string_view place = in.placement;
  double x = ax, y = ay + ah + kGap;
  if (place == "below-end") {
    x = ax + aw - pw;
  } else if (place == "below-center") {
    x = ax + aw / 2 - pw / 2;
  } else if (place == "right") {
    x = ax + aw + kSideGap;
    if (x + pw > W - kMargin) x = ax - pw - kSideGap;
    y = ay;
  } else if (place == "point") {
    x = ax + pw > W - kMargin ? ax - pw : ax + 1;
    y = ay + ph > H - kMargin ? ay - ph : ay + 1;
  } else if (place == "above") {
    y = ay - ph - kGap;
  }
  // Too low: a popup beside its anchor slides up, the others flip above it.
  if (y + ph > H - kMargin) y = place == "right" ? H - kMargin - ph : std::max(ay - ph - kGap, kMargin);
  y = std::max(y, kMargin);
  x = std::clamp(x, kMargin, std::max(W - pw - kMargin, kMargin));

  // The window's origin is whole pixels already; only the offsets round.
  auto offset = [](int32_t origin, double v) { return pixels(static_cast<double>(origin) + pixels(v)); };
  const platform::RectPx frame{offset(in.origin.x, x * s), offset(in.origin.y, y * s), std::max(pixels(pw * s), 1),
                               std::max(pixels(ph * s), 1)};
  return {x, y, pw, ph, z, frame};
}

}  // namespace orvel::win
