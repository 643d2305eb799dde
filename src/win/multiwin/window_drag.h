#pragma once

// Tabs dragged out of a window's strip: a tab of a window with more tabs
// leaves for a new window; a window's only tab drags the window itself,
// and where the button is released decides whether its tab joins another
// window.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// Starts the native move of the active window with the pressed button;
// the tick follows it until the button is up.
void start_window_drag(App& app);

// The tab leaves the active window: into a new window when the window has
// other tabs, else (`at_cursor`: dragged by the pointer) by dragging the
// window itself. Nothing for a tab of another window.
void drag_tab_out(App& app, uint64_t tab, bool at_cursor);

// The button was released while window `dragged` was moved by its only
// tab: over another window's tab strip the tab joins that window and the
// emptied window closes; anywhere else nothing changes. The active window
// stays the active one when it still exists.
void drop_dragged_window(App& app, uint32_t dragged);

}  // namespace orvel::win
