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

// Writes every store with changes at once, as quitting does; failures are
// logged by the stores and retried at the next round.
void flush_all_history(App& app);

// The tick's flush: with `begin` a round starts on every store with
// changes; each call takes the next slice of the rounds under way, a few
// milliseconds of the main thread per store, the writing done on workers.
// True while a round is under way in some store.
bool step_history_flushes(App& app, bool begin);

}  // namespace orvel::win
