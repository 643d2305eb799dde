#pragma once

// Ending the browser: the guard that asks before downloads are cut off,
// and the quit sequence that saves everything, closes the windows, starts
// the browser again when a restart was asked for, and ends the loop.

#include "platform/platform.h"
#include "win/app/app.h"
#include "win/mod/loop_services.h"

namespace orvel::win {

// Whether the quit may go ahead. While downloads are unfinished the user
// is asked; then what is not saved is written once more, and when some of
// it still cannot be written the user is asked again, the data named. A
// "Không" (or an alert that cannot be shown) cancels the quit and any
// restart.
bool quit_confirmed(App& app, LoopServices& services);

// Saves, closes and orders the loop to exit with status 0. Each save runs
// on its own: one that fails with a broken invariant is reported and the
// others still run, and then the run is not marked as a clean stop, so
// that the next start offers the session back. Once it has run, a later
// call only repeats the exit order.
void run_quit_sequence(App& app, LoopServices& services, platform::ControlFlow& flow);

}  // namespace orvel::win
