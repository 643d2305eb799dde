#pragma once

// Where every application event takes effect, once the loop has made the
// right window the active one: it leaves a breadcrumb, lets the side panel
// keep events of its own views, and runs the event's handler. Main thread
// only.

#include "win/app/app.h"
#include "win/cmd/command_env.h"
#include "win/mod/download_event_services.h"
#include "win/mod/system_event_services.h"
#include "win/mod/worker_event_services.h"

namespace orvel::win {

// The parts of the browser the handlers hand their work to.
struct EventServices {
  WorkerEventServices& workers;
  DownloadEventServices& downloads;
  SystemEventServices& system;
};

enum class UserEventOutcome {
  Handled,
  // A message of a chrome page or popup layer whose window has closed:
  // nothing ran, and nothing is to follow.
  WindowGone,
};

// With the parts as the browser has them today.
UserEventOutcome handle_user_event(App& app, CommandServices& commands, AppEvent event);
UserEventOutcome handle_user_event(App& app, CommandServices& commands, EventServices& services, AppEvent event);

}  // namespace orvel::win
