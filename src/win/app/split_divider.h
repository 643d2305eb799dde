#pragma once

// The divider between split panes under the window's pointer: the resize
// cursor over it, a drag from a press on it, and a double press that
// evens the panes.

#include "win/app/app.h"

namespace orvel::win {

// The pointer moved over the active window, at (x, y) physical pixels.
void hover_split_divider(App& app, double x, double y);

// The pointer left the window: the cursor goes back to the default one
// unless the divider is being dragged.
void leave_split_divider(App& app);

// The left button went down (`pressed`) or up in the window.
void press_split_divider(App& app, bool pressed);

}  // namespace orvel::win
