/*
 * Tracks the pointer in points and drives the split divider from it. Moves store the position in
 * `divider`, and presses carry none of their own, so they act on the last one stored. A press on
 * the divider starts a drag, moves then set the ratio, and the release ends it and marks the
 * session for saving.
 */
#include "win/app/split_divider.h"

#include <chrono>
#include <cmath>

#include "win/app/layout.h"
#include "win/app/popup_state.h"
#include "win/app/split_geometry.h"
#include "win/app/split_layout.h"
#include "win/app/split_view.h"
#include "win/app/view_layout.h"

namespace orvel::win {
namespace {

// Two presses on the divider closer than this even the panes.
constexpr std::chrono::milliseconds kDoublePress{450};

// Only the window's own split has a divider; an offered pair does not.
bool pointer_on_divider(const App& app) {
  // These checks come first because `split` is dereferenced below.
  if (app.win.split_pending || !shown_split_pair(app) || !active_tab_is_pane(app)) return false;
  const DividerDrag& d = app.win.divider;
  if (!std::isfinite(d.cursor_x) || !std::isfinite(d.cursor_y)) return false;
  return on_divider(content_rect_points(app), app.win.tabs.split->ratio, app.win.insets.top, d.cursor_x, d.cursor_y);
}

void set_hovered(App& app, bool on) {
  // The native cursor is set only on a change, not on every move.
  if (app.win.divider.hovered == on) return;
  app.win.divider.hovered = on;
  if (app.win.window) app.win.window->set_resize_cursor(on);
}

}  // namespace

void hover_split_divider(App& app, double x, double y) {
  if (!app.win.window) return;
  const double scale = app.win.window->scale();
  DividerDrag& d = app.win.divider;
  // Physical pixels to points: 900 px at scale 1.5 is 600.
  d.cursor_x = x / scale;
  d.cursor_y = y / scale;
  if (!d.dragging) {
    set_hovered(app, pointer_on_divider(app));
    return;
  }
  // The session is saved when the drag ends.
  set_divider_from_x(app, d.cursor_x);
}

void leave_split_divider(App& app) {
  if (app.win.divider.dragging) return;
  set_hovered(app, false);
}

void press_split_divider(App& app, bool pressed) {
  DividerDrag& d = app.win.divider;
  if (pressed) {
    if (!pointer_on_divider(app)) return;
    close_popup(app);
    const Instant now = app.platform.now();
    if (d.last_press && now - *d.last_press < kDoublePress) {
      // Forgotten, so a third quick press starts a drag instead of evening the panes again.
      // `dragging` stays false here, so this press's release does nothing.
      d.last_press.reset();
      app.win.tabs.split->ratio = 0.5;
      relayout(app);
      app.win.state_dirty = true;
      app.session_dirty = true;
      return;
    }
    d.last_press = now;
    d.dragging = true;
    return;
  }
  if (!d.dragging) return;
  d.dragging = false;
  // The active tab may have changed during the drag, so the pane check is made again.
  if (active_tab_is_pane(app) && set_divider_from_x(app, d.cursor_x)) app.session_dirty = true;
}

}  // namespace orvel::win
