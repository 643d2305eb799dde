#pragma once

// The history stores of the running browser, one per listed profile, kept
// in the application state for the whole run. Main thread only.

#include <string_view>

#include "core/history/history_store.h"
#include "win/app/app.h"

namespace orvel::win {

// The profile's history, opened from its folder the first time it is asked
// for. Null when it does not open (logged, and tried again at the next
// use) and for an id that names no listed profile: folded to a folder name
// such an id could land in a listed profile's folder, and its flush would
// overwrite that profile's image.
history::HistoryStore* open_history_store(App& app, std::string_view profile);

// Writes every store with changes, as the tick's rounds and quitting do;
// failures are logged by the stores and retried at the next round.
void flush_all_history(App& app);

}  // namespace orvel::win
