/*
 * Turns pointer moves and left-button presses at the panel's left edge into width requests. Each
 * hover stores the pointer in window points, and the press handler, which gets no position of its
 * own, tests that stored point. A press on the grip starts a drag, moves during it request widths
 * without saving, and the release saves and pushes the settings once.
 */
#include "win/side/side_grip.h"

#include <chrono>

#include "win/app/layout.h"
#include "win/app/popup_state.h"
#include "win/cmd/push_settings.h"
#include "win/side/side_width.h"

namespace orvel::win {

namespace {

constexpr std::chrono::milliseconds kDoublePress{450};
constexpr double kGripOutside = 7, kGripInside = 1;

bool hosts_panel(const App& app) {
  return app.win.window && app.side.host_window == app.win.id;
}

bool on_grip(const App& app) {
  if (!side_panel_shown(app)) return false;
  const SideFrames frames = side_panel_frames(app);
  const double x = app.side.cursor_x, y = app.side.cursor_y;
  const double left = frames.header.x;
  return x >= left - kGripOutside && x < left + kGripInside && y >= frames.header.y && y <= frames.app.y + frames.app.h;
}

void set_cursor(App& app, bool resize) {
  if (app.side.resize_cursor == resize) return;
  app.side.resize_cursor = resize;
  app.win.window->set_resize_cursor(resize);
}

}  // namespace

void hover_side_panel_edge(App& app, double x, double y) {
  if (!hosts_panel(app)) return;
  SidePanel& side = app.side;
  const double scale = app.win.window->scale();
  side.cursor_x = x / scale;
  side.cursor_y = y / scale;
  if (side.dragging) {
    // The panel grows leftwards: with drag_x 900 and drag_width 380, a pointer at 850 asks for 380
    // + 900 - 850 = 430.
    set_side_panel_width(app, side.drag_width + side.drag_x - side.cursor_x, false);
    return;
  }
  set_cursor(app, on_grip(app));
}

void press_side_panel_edge(App& app, bool pressed) {
  if (!hosts_panel(app)) return;
  SidePanel& side = app.side;
  if (!pressed) {
    if (!side.dragging) return;
    side.dragging = false;
    app.settings_dirty = true;
    push_settings(app);
    return;
  }
  if (!on_grip(app)) return;
  close_popup(app);
  const Instant now = app.platform.now();
  if (side.last_press && now - *side.last_press < kDoublePress) {
    // Forgetting the press makes a third quick press start a drag instead of counting as another
    // double press.
    side.last_press.reset();
    set_side_panel_width(app, kSideDefaultWidth, true);
    return;
  }
  side.last_press = now;
  side.dragging = true;
  side.drag_x = side.cursor_x;
  side.drag_width = side_panel_width(app);
}

void leave_side_panel_edge(App& app) {
  // A drag keeps its resize cursor while the pointer is outside the window.
  if (!hosts_panel(app) || app.side.dragging) return;
  set_cursor(app, false);
}

}  // namespace orvel::win
