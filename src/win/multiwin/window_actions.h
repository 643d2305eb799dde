#pragma once

// Browser windows opened by the event loop: each queued window action
// opens one window (normal, small or peek), sized and placed for its kind,
// with its chrome page and popup layer, makes it the active window and
// fills it with its first tab.

#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// Carries out `actions` in order. A window that cannot be built is closed
// again and its action dropped; the next action still runs.
void run_window_actions(App& app, std::vector<PendingWindowAction> actions);

}  // namespace orvel::win
