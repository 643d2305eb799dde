// Writing a profile's history image: 100,000 and 400,000 visited addresses
// over 3,000 and 12,000 hosts, sealed with the data key and written through
// the temporary file. The store is reopened from its image first, as a
// history that large always is.
//
// BM_FlushHistory is the flush at quit, all on the calling thread.
// BM_FlushRound is the tick's flush: the time it reports is the main
// thread's, summed over the slices of the copy (the target: at most 5 ms
// at 400,000 visits, and no slice longer than that); "longest slice ms" is
// the longest the main thread is held at once ("longest slice cpu ms" the
// same in the thread's own processor time, which leaves out the time a busy
// machine gives other programs), and "written after ms" when the worker's
// write is done, the slices taken back to back.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <thread>

#include "core/history/history_store.h"
#include "history_fixture.h"
#include "support/data_key.h"
#include "support/temp_dir.h"

namespace {

using namespace orvel;
using Clock = std::chrono::steady_clock;

// The calling thread's processor time so far.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Reopened {
  testing::TempDir dir;
  std::optional<history::HistoryStore> store;
  std::string error;

  explicit Reopened(std::size_t rows) {
    testing::use_data_key(testing::test_key());
    {
      Result<history::HistoryStore> filled = history::open_history(dir.path());
      if (!filled) {
        error = filled.message();
        return;
      }
      bench::fill_history(*filled, rows, rows * 3 / 100, 20240601);
      if (!history::flush_history(*filled)) error = "the image was not written";
    }
    Result<history::HistoryStore> opened = history::open_history(dir.path());
    if (!opened) {
      error = opened.message();
      return;
    }
    store.emplace(std::move(*opened));
  }
};

void BM_FlushHistory(benchmark::State& state) {
  Reopened r(static_cast<std::size_t>(state.range(0)));
  if (!r.store) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  for (auto _ : state) {
    r.store->dirty = true;
    if (!history::flush_history(*r.store)) state.SkipWithError("the image was not written");
  }
  state.counters["image bytes"] = static_cast<double>(std::filesystem::file_size(r.store->path));
}
BENCHMARK(BM_FlushHistory)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

void BM_FlushRound(benchmark::State& state) {
  Reopened r(static_cast<std::size_t>(state.range(0)));
  if (!r.store) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  double longest_ms = 0;
  double longest_cpu_ms = 0;
  double written_ms = 0;
  std::size_t slices = 0;
  for (auto _ : state) {
    r.store->dirty = true;
    const auto began = Clock::now();
    Clock::duration main_thread{};
    bool begin = true;
    for (;;) {
      const auto start = Clock::now();
      const double cpu_start = thread_cpu_ms();
      const bool going = history::step_history_flush(*r.store, begin, std::chrono::milliseconds(3));
      const auto took = Clock::now() - start;
      longest_cpu_ms = std::max(longest_cpu_ms, thread_cpu_ms() - cpu_start);
      begin = false;
      main_thread += took;
      longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(took).count());
      ++slices;
      if (!going) break;
      if (r.store->flushing && !r.store->flushing->copying())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    written_ms += std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    if (r.store->dirty) state.SkipWithError("the image was not written");
    state.SetIterationTime(std::chrono::duration<double>(main_thread).count());
  }
  state.counters["longest slice ms"] = longest_ms;
  state.counters["longest slice cpu ms"] = longest_cpu_ms;
  state.counters["slices"] = benchmark::Counter(static_cast<double>(slices), benchmark::Counter::kAvgIterations);
  state.counters["written after ms"] = benchmark::Counter(written_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlushRound)->Arg(100'000)->Arg(400'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
