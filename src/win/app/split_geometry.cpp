/*
 * Turns a content rectangle and a ratio into two panes and the gap between them, and a pointer
 * position back into a ratio. Placing and hit testing both take the left width from left_width, so
 * the divider is caught where it is laid out. Nothing here keeps state.
 */
#include "win/app/split_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvel::win {
namespace {

// The narrowest a pane gets while there is room for two of them.
constexpr double kMinPane = 280;
// How far beyond the gap the divider still catches the pointer.
constexpr double kHitSlack = 1;

struct Bounds {
  double minimum, maximum;
};

Bounds pane_bounds(double available) {
  // Below 560 points half the width wins: 400 gives 200 for both bounds, an even split, while 1000
  // gives 280 and 720.
  const double minimum = std::min(available * 0.5, kMinPane);
  return {minimum, std::max(available - minimum, minimum)};
}

double left_width(const platform::RectPt& content, double ratio) {
  const double available = std::max(content.w - kSplitGap, 0.0);
  const Bounds b = pane_bounds(available);
  const double wanted = std::round((std::isfinite(ratio) ? ratio : 0.5) * available);
  return std::clamp(wanted, b.minimum, b.maximum);
}

}  // namespace

SplitPanes split_panes(const platform::RectPt& c, double ratio) {
  const double available = std::max(c.w - kSplitGap, 0.0);
  const double l = left_width(c, ratio);
  const double h = std::max(c.h, 1.0);
  const double left_w = std::max(l, 1.0);
  const double right_x = c.x + l + kSplitGap;
  // With no room l is 0 but the left pane is still 1 wide, so the gap narrows to 5 rather than
  // overlapping it.
  return {{c.x, c.y, left_w, h},
          {right_x, c.y, std::max(available - l, 1.0), h},
          {c.x + left_w, c.y, right_x - (c.x + left_w), h}};
}

std::optional<double> divider_ratio(const platform::RectPt& c, double x) {
  if (!std::isfinite(x)) return std::nullopt;
  const double available = std::max(c.w - kSplitGap, 1.0);
  const Bounds b = pane_bounds(available);
  const double left = std::clamp(x - c.x - kSplitGap / 2, b.minimum, b.maximum);
  // The bounds already keep the ratio inside this range until the available width passes 5600
  // points, where 280 is less than 0.05 of it.
  const double ratio = std::clamp(left / available, 0.05, 0.95);
  if (!std::isfinite(ratio)) return std::nullopt;
  return ratio;
}

bool on_divider(const platform::RectPt& c, double ratio, double top, double x, double y) {
  const double l = left_width(c, ratio);
  const bool across = c.x + std::max(l, 1.0) - kHitSlack <= x && x <= c.x + l + kSplitGap + kHitSlack;
  const bool down = std::max(c.y, top) <= y && y <= c.y + std::max(c.h, 1.0);
  return across && down;
}

}  // namespace orvel::win
