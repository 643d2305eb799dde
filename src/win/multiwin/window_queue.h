#pragma once

// Windows are opened by the event loop once the current event is handled,
// never inside a handler: handlers queue what they want opened.

#include "win/app/app.h"

namespace orvel::win {

// Appends the action and wakes the active window's upkeep at once.
void queue_window_action(App& app, PendingWindowAction action);

}  // namespace orvel::win
