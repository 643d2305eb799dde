#pragma once

#include <string>
#include <vector>

#include "core/runstate/run_state.h"
#include "win/app/app.h"

namespace orvel::win {

// Decides what comes back of the saved session and builds the active
// window's tabs from it; queues the other saved windows. After an unclean
// end the session is kept in session.crashed.json and only pinned tabs come
// back, with the rest offered through `crash_restore_tabs`. Returns whether
// only pinned tabs were restored.
bool restore_first_window(App& app, const runstate::PreviousRun& previous, bool restore_flag);

// The ids of the known profiles, in their order.
std::vector<std::string> profile_ids(const App& app);

// Tabs in a space that no longer exists for their profile, and private
// tabs in any space, go back to the profile's own space.
void reset_lost_spaces(const Settings& settings, tabs::TabStore& store);

}  // namespace orvel::win
