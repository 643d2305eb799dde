#pragma once

// Bringing back the tabs of a run that crashed, on the user's request: the
// start-up kept them aside in session.crashed.json and only offered them.

#include <cstdint>

#include "win/cmd/command_env.h"

namespace orvel::win {

// Merges the root record of session.crashed.json into the active window,
// asleep and with their saved titles, groups and spaces; queues its other
// windows; deletes the file and ends the offer. Returns the number of tabs
// brought back, those of the queued windows included.
uint64_t restore_crashed_session(CommandEnv& env);

}  // namespace orvel::win
