/*
 * Computes the frames of a window's views from its native size, converted to points on each call
 * and never cached. The content frame builds on the side panel's width and visibility, which are
 * worked out here too.
 */
#include "win/app/layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace orvel::win {

namespace {

struct SizePt {
  double w = 0, h = 0;
};

SizePt window_points(const App& app) {
  if (!app.win.window) broken_invariant("layout of a window without its native window");
  const double scale = app.win.window->scale();
  // The finite test refuses NaN and infinity, the comparison zero and below, before the size is
  // divided by the scale.
  if (!std::isfinite(scale) || !(scale > 0))
    broken_invariant(fmt::format("window {} has scale factor {}", app.win.id, scale));
  const platform::RectPx inner = app.win.window->inner_px();
  // 1500 physical pixels at scale 1.5 are 1000 points.
  return {inner.w / scale, inner.h / scale};
}

double at_least_1(double v) {
  return std::max(v, 1.0);
}

}  // namespace

double content_scale(const App& app) {
  return window_points(app).w;
}

platform::RectPt chrome_frame(const App& app) {
  const SizePt size = window_points(app);
  return {0, 0, at_least_1(size.w), at_least_1(size.h)};
}

double side_panel_width(const App& app) {
  // With a setting of 400, a window 800 wide gives 400, one 700 wide gives 340 (700 - 360), and
  // one 500 wide gives 280, the floor of the narrowing.
  return std::min(static_cast<double>(app.settings.side_panel_width),
                  std::max(window_points(app).w - kPageKeepsBesideSidePanel, 280.0));
}

bool side_panel_here(const App& app) {
  return app.side.open && app.side.host_window == app.win.id;
}

bool side_panel_shown(const App& app) {
  return side_panel_here(app) && !app.win.fullscreen_tab && !app.win.fullscreen && !app.win.overview_open &&
         !app.safe_mode;
}

platform::RectPt content_rect_points(const App& app) {
  const SizePt size = window_points(app);
  // Fullscreen ignores the insets as well as the side panel.
  if (app.win.fullscreen || app.win.fullscreen_tab) return {0, 0, at_least_1(size.w), at_least_1(size.h)};
  const Insets& in = app.win.insets;
  const double side = side_panel_shown(app) ? side_panel_width(app) + kSidePanelGap : 0;
  return {in.left, in.top, at_least_1(size.w - in.left - in.right - side), at_least_1(size.h - in.top - in.bottom)};
}

}  // namespace orvel::win
