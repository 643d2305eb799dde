#pragma once

// Threads the browser owns for short background jobs (writing a thumbnail,
// fetching icons). The browser must not end while one runs: the crypto and
// network libraries a job may be inside are torn down at exit. Dropping the
// set asks every job to stop and waits for all of them. Used from the main
// thread only; the jobs themselves report through the event-loop proxy.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <thread>

namespace orvel::win {

class WorkerThreads {
 public:
  using Job = std::function<void(std::stop_token)>;

  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads();

  // Runs `job` on a thread of its own, after joining the threads whose job
  // has ended; false when no thread could be made. The job should return
  // soon once its stop token is set.
  bool start(Job job);

  // Jobs that have not returned yet.
  size_t running() const;

  // Waits for every job to return, without asking any to stop.
  void wait();

#ifdef ORVEL_TEST_SEAMS
  // Test seam: the next `count` starts fail as when the system has no
  // thread to give.
  void fail_next_starts(size_t count) {
    failing_starts_ = count;
  }
#endif

 private:
  struct Worker {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void reap();

  std::list<Worker> workers_;
#ifdef ORVEL_TEST_SEAMS
  size_t failing_starts_ = 0;
#endif
};

}  // namespace orvel::win
