#pragma once

// The mouse grip at the panel's left edge: from 7 points left of the panel
// to 1 point inside it, over the header and the app view. Dragging it
// resizes the panel; a double press gives it its default width back. Only
// the window that hosts the panel reacts.

#include "win/app/app.h"

namespace orvel::win {

// The pointer moved to (x, y) physical pixels of the active window.
void hover_side_panel_edge(App& app, double x, double y);
// The left button went down or up.
void press_side_panel_edge(App& app, bool pressed);
// The pointer left the window.
void leave_side_panel_edge(App& app);

}  // namespace orvel::win
