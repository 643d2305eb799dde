/*
 * Runs each job on its own thread and pairs the thread with a flag the job's wrapper sets at the
 * end. Counting and reaping read that flag, so neither waits for a job still at work.
 */
#include "win/app/worker_threads.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace orvel::win {

WorkerThreads::~WorkerThreads() {
  // Every job is asked to stop before the first join, so they wind down side by side rather than
  // one after another.
  for (Worker& worker : workers_) worker.thread.request_stop();
  // Each thread is joined as its worker is dropped.
  workers_.clear();
}

bool WorkerThreads::start(Job job) {
  reap();
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
#ifdef ORVEL_TEST_SEAMS
    if (failing_starts_ > 0) {
      --failing_starts_;
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
#endif
    // The flag is shared, so the thread and its list entry can both hold it.
    std::jthread thread([job = std::move(job), done](std::stop_token stop) {
      job(std::move(stop));
      done->store(true);
    });
    workers_.push_back(Worker{std::move(thread), std::move(done)});
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

size_t WorkerThreads::running() const {
  return static_cast<size_t>(
      std::count_if(workers_.begin(), workers_.end(), [](const Worker& worker) { return !worker.done->load(); }));
}

void WorkerThreads::wait() {
  for (Worker& worker : workers_)
    if (worker.thread.joinable()) worker.thread.join();
  workers_.clear();
}

void WorkerThreads::reap() {
  // Dropping an entry joins its thread, a short wait since the job has returned.
  workers_.remove_if([](const Worker& worker) { return worker.done->load(); });
}

}  // namespace orvel::win
