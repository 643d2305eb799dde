#pragma once

// Bringing back the tabs of a run that crashed, on the user's request: the
// start-up kept them aside in session.crashed.json and only offered them.

#include <cstdint>

#include "win/cmd/command_env.h"

namespace orvel::win {

// Merges the root record of session.crashed.json into the active window,
// asleep and with their saved titles, groups, spaces and split pair; queues
// its other windows; deletes the file and ends the offer. The tabs that
// come back are those the offer counts (core/tabs/crash_restore.h). Returns
// the number of tabs brought back, those of the queued windows included.
uint64_t restore_crashed_session(CommandEnv& env);

}  // namespace orvel::win
