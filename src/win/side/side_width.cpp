/*
 * Computes the frames of the header and the app view, and rounds and limits a requested width. A
 * changed width is laid out and sent to the header at once, but the settings are saved only when
 * the caller says the change is done.
 */
#include "win/side/side_width.h"

#include <algorithm>
#include <cmath>

#include "win/app/layout.h"
#include "win/app/view_layout.h"
#include "win/cmd/push_settings.h"
#include "win/side/side_state.h"

namespace orvel::win {

namespace {

constexpr double kMinDragWidth = 320, kMaxDragWidth = 720;
constexpr double kMinContentHeight = 84;

}  // namespace

SideFrames side_panel_frames(const App& app) {
  const platform::RectPt window = chrome_frame(app);
  const double w = window.w, h = window.h;
  const Insets& in = app.win.insets;
  const double g = side_panel_width(app);
  const double x = w - in.right - g;
  const double width = std::max(g, 1.0);
  // A very low window still leaves the app view 84 - 44 = 40 points.
  const double below = std::max(std::max(h - in.top - in.bottom, kMinContentHeight) - kSideHeaderHeight, 1.0);
  return {.header = {x, in.top, width, kSideHeaderHeight}, .app = {x, in.top + kSideHeaderHeight, width, below}};
}

uint32_t side_width_for(double width, double window_width) {
  // The limit never falls below 320, as std::clamp needs its low bound no higher than its high
  // one. With 360 points kept for the page, a width of 900 gives 540 and 600 gives 320.
  const double limit = std::min(std::max(window_width - kPageKeepsBesideSidePanel, kMinDragWidth), kMaxDragWidth);
  return static_cast<uint32_t>(std::clamp(std::round(width), kMinDragWidth, limit));
}

uint32_t next_side_width(uint32_t width) {
  if (width < 380) return 380;
  if (width < 460) return 460;
  if (width < 560) return 560;
  return 380;
}

void set_side_panel_width(App& app, double width, bool done) {
  // NaN would pass through std::clamp and make the integer cast undefined.
  if (!side_panel_here(app) || !std::isfinite(width) || !app.win.window) return;
  const uint32_t w = side_width_for(width, content_scale(app));
  if (w != app.settings.side_panel_width) {
    app.settings.side_panel_width = w;
    relayout(app);
    app.win.state_dirty = true;
    push_side_state(app);
  }
  if (done) {
    app.settings_dirty = true;
    push_settings(app);
  }
}

}  // namespace orvel::win
