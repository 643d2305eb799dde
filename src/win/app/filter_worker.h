#pragma once

// The thread a filter run works on. The browser must not end while it
// runs: the crypto and network libraries it is inside are torn down at
// exit, and a run caught there crashes the quit. Dropping the worker asks
// the run to stop and waits for it; a run stops between its steps and
// within a download.

#include <thread>

#include "core/filters/filter_update.h"
#include "win/mod/app_event.h"

namespace orvel::win {

class FilterWorker {
 public:
  FilterWorker() = default;
  FilterWorker(const FilterWorker&) = delete;
  FilterWorker& operator=(const FilterWorker&) = delete;
  ~FilterWorker();

  // Starts a run reporting through `proxy`. The caller starts one only
  // when the last has reported its engine, so the earlier thread is ending.
  void start(filters::FilterUpdateJob job, AppProxy proxy);

 private:
  std::jthread thread_;
};

}  // namespace orvel::win
