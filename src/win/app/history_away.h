#pragma once

// A profile's history while it is not on the main thread: being opened on
// a worker, or lent to a worker for a long job (a clear and its write).
// What the main thread asks of it meanwhile waits here, in order, for its
// return (history_stores.h).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/history/history_store.h"
#include "core/result.h"

namespace orvel::win {

struct App;

// What the worker and the main thread share: the worker fills it, then
// sets `done`; the main thread reads it only after that.
struct HistoryLent {
  std::optional<history::HistoryStore> store{};  // handed out, then given back
  Status outcome{};                              // the job's, or why the store did not open
  std::atomic<bool> done{false};
};

struct HistoryAway {
  // Null once the store did not open: the run goes on without it rather
  // than read the files again at every use.
  std::shared_ptr<HistoryLent> lent{};
  // The job's answer on the main thread, once the store is back.
  std::function<void(App&, const Status&)> done{};
  // Asked for meanwhile, run once the store is back.
  std::vector<std::function<void(App&)>> waiting{};
};

}  // namespace orvel::win
