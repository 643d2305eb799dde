#pragma once

// The history stores of the running browser, one per listed profile, kept
// in the application state for the whole run. A store opens on a worker,
// and its long jobs (a clear and the image it writes) run on one with the
// store lent to it, so that a long history never holds the main thread;
// meanwhile the store is away, and the changes asked for wait for its
// return in order. Main thread only.

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "core/history/history_store.h"
#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// The profile's history when it is at hand: opened and not lent to a job.
// The first ask starts the opening, which takes a while for a long
// history: null meanwhile, and for a history that did not open (logged
// once; the run does not read its files again), and for an id that names
// no listed profile: folded to a folder name such an id could land in a
// listed profile's folder, and its flush would overwrite that profile's
// image.
history::HistoryStore* open_history_store(App& app, std::string_view profile);

// The same, waiting for the job under way when the store is away: for the
// few callers that must answer at once and seldom find it away.
history::HistoryStore* history_store_now(App& app, std::string_view profile);

// Whether the profile's history is at hand with its address-bar copy read,
// so that a suggestion costs no wait; starts the opening like
// `open_history_store`.
bool history_ready(App& app, std::string_view profile);

// Whether the profile's history is on its way: opening, lent to a job, or
// reading its address-bar copy. False once ready, and for a history that
// will not come (it did not open, or the id is not listed).
bool history_coming(App& app, std::string_view profile);

// How soon the tick should look again for a job that ended or a copy that
// is read (while a suggestion waits for it); nothing while neither is so.
std::optional<std::chrono::milliseconds> history_poll_due(const App& app);

// Calls `use` with the profile's history now when it is at hand, else
// once it is (in the order asked); with null for a history that does not
// open, and for an unlisted id.
void with_history_store(App& app, std::string_view profile, std::function<void(App&, history::HistoryStore*)> use);

// Runs `work` on a worker with the profile's history lent to it, after the
// changes asked for before; `done` follows on the main thread once the
// store is back, with what `work` returned, or at once with an error for a
// history that does not open and an unlisted id. Without a worker the
// work runs on the main thread.
void run_history_work(App& app, std::string_view profile, std::function<Status(history::HistoryStore&)> work,
                      std::function<void(App&, const Status&)> done);

// A clear's work: the rows last visited since `since_ms` go, then the
// image is written at once, so that what is reported cleared is gone from
// the disk too.
Status clear_and_write_history(history::HistoryStore& store, int64_t since_ms);

// Waits for the jobs under way, then writes every store with changes at
// once, as quitting does; failures are logged by the stores and retried at
// the next round.
void flush_all_history(App& app);

// The tick's part: takes back the stores whose job has ended (running
// what waited for them); with `begin` a flush round starts on every store
// with changes, and each call takes the next slice of the rounds under
// way, a few milliseconds of the main thread per store, the writing done
// on workers. True while a round is under way in some store.
bool step_history_flushes(App& app, bool begin);

}  // namespace orvel::win
