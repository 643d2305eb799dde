#pragma once

// The browser's periodic upkeep, run each time the event loop has handled
// every pending event. A few global duties run behind their own intervals
// (download polling, the download list, daily time limits); then every
// window is made active in turn: a window whose deadline has come runs its
// own duties and sets its next deadline, and every window gets the
// context-menu check, its privacy counters, its UI snapshot when its state
// changed and its pending close. Last, a dragged tab's window is dropped
// where the mouse released it. Main thread only; the loop's next wake-up is
// the earliest deadline of all windows.

#include "win/app/app.h"
#include "win/mod/tick_services.h"

namespace orvel::win {

void tick(App& app, TickServices& services);

}  // namespace orvel::win
