/*
 * Checks the two ways a set of jobs ends: wait() lets them run to their end, while the destructor
 * requests a stop through their std::stop_token and joins them. The jobs report through atomics
 * shared with the test, which have to live until the last job has returned.
 */
#include "win/app/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace orvel::win {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, WaitLetsEveryJobFinish) {
  WorkerThreads workers;
  std::atomic<int> done{0};
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(workers.start([&](std::stop_token) {
      // Keeps the jobs busy when wait() is called; a wait() that returned at once would find fewer
      // than 3 done.
      std::this_thread::sleep_for(20ms);
      ++done;
    }));
  workers.wait();
  EXPECT_EQ(done.load(), 3);
  EXPECT_EQ(workers.running(), 0u);
}

TEST(WorkerThreads, RunningCountsOnlyJobsThatHaveNotReturned) {
  WorkerThreads workers;
  std::atomic<bool> release{false};
  ASSERT_TRUE(workers.start([](std::stop_token) {}));
  ASSERT_TRUE(workers.start([&](std::stop_token) {
    while (!release) std::this_thread::sleep_for(1ms);
  }));
  // The first job returns at a moment the test cannot know, so it polls, for about a second at
  // most (500 times 2 ms).
  for (int i = 0; i < 500 && workers.running() != 1; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(workers.running(), 1u);
  // Has to come before wait(): this job ignores its stop token, so wait() would otherwise never
  // return.
  release = true;
  workers.wait();
  EXPECT_EQ(workers.running(), 0u);
}

// Nothing a job uses may be torn down while it runs: dropping the set
// stops and joins every job before it returns.
TEST(WorkerThreads, DroppingTheSetStopsAndJoinsItsJobs) {
  auto ended = std::make_shared<std::atomic<int>>(0);
  std::atomic<int> started{0};
  {
    WorkerThreads workers;
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(workers.start([&started, ended](std::stop_token stop) {
        ++started;
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        // Work left after the stop request: a destructor that did not join would reach the check
        // with ended still below 2.
        std::this_thread::sleep_for(20ms);
        ++*ended;
      }));
    while (started < 2) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(ended->load(), 2);
}

}  // namespace
}  // namespace orvel::win
