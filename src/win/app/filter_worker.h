#pragma once

// The thread a filter run works on. The browser must not end while it
// runs: the crypto and network libraries it is inside are torn down at
// exit, and a run caught there crashes the quit. Dropping the worker asks
// the run to stop and waits for it; a run stops between its steps and
// within a download.

#include <cstddef>

#include "core/filters/filter_update.h"
#include "win/app/worker_threads.h"
#include "win/mod/app_event.h"

namespace orvel::win {

class FilterWorker {
 public:
  // Starts a run reporting through `proxy`; false when no thread could be
  // made. The caller starts one only when the last has reported its
  // engine, so the earlier thread is ending.
  bool start(filters::FilterUpdateJob job, AppProxy proxy);

#ifdef ORVEL_TEST_SEAMS
  // Test seam: the next `count` starts find no thread.
  void fail_next_starts(size_t count) {
    threads_.fail_next_starts(count);
  }
#endif

 private:
  WorkerThreads threads_;
};

}  // namespace orvel::win
