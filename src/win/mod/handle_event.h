#pragma once

// The event loop's one handler: it finds the window an event belongs to
// and makes it the active one, handles the window events itself, hands
// application events to their dispatcher and the batch-end notice to the
// tick, and then runs the follow-up steps every event shares: closing a
// window asked to close, opening queued windows, the quit sequence, and the
// next wake-up.

#include "platform/platform.h"
#include "win/app/app.h"
#include "win/mod/loop_services.h"
#include "win/mod/watchdog.h"

namespace orvel::win {

void handle_event(App& app, LoopServices& services, LoopEvent&& event, ControlFlow& flow);

// --- the parts, for the handler and its tests

// A window event of one of the browser's windows; false when no window of
// the browser has that identifier (the event is dropped, nothing follows).
bool on_window_event(App& app, LoopServices& services, const platform::WindowEvent& event);

// Makes the window an application event belongs to the active one; false
// when the event names a window that is gone and must be dropped.
bool route_app_event(App& app, const AppEvent& event);

}  // namespace orvel::win
