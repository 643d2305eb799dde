#pragma once

// The event loop's handler while the browser has only its windows: a close
// request of the main window ends the loop with status 0, a change of size
// or scale lays the window's views out anew, and every other event is
// dropped.

#include "win/app/app.h"
#include "win/mod/watchdog.h"

namespace orvel::win {

void handle_event(App& app, LoopEvent&& event, ControlFlow& flow);

}  // namespace orvel::win
