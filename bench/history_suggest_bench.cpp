// The address bar's history rows for one keystroke over 100,000 and
// 400,000 visited addresses (3,000 and 12,000 hosts): typed texts from one
// letter to whole words, a text that matches nothing, LIKE's own
// characters and Vietnamese letters; and the same after a visit changed the
// table in between. Each should take under 1 ms.
//
// BM_FirstAnswer is the first answer after a start: the store opened from
// its image, then the first keystroke (target: at most 20 ms at 400,000).
// The store reads its copy of the table on a thread of its own as it
// opens; "copy ready ms" is when that is done, the first keystroke is
// typed after it, as a user types well after the window shows. The first
// keystroke before that would wait for the rest of the copy.
// "index MiB" is what the store's copy of the table and its indexes hold.
// BM_FirstAnswerReadingTheTable is the same without that copy (a store not
// opened from an image): the first answer reads the whole table itself.
//
// BM_HistoryPageSearch is the history page's search for a text: one that
// nothing holds, a rare one, a common one, one letter that nearly every
// row holds, and those further down the list. Each should take under
// 100 ms at 400,000.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/history/history_suggest.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace orvel;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kTyped = {"t", "ti", "tin", "vn", "xyzq", "www.tin", "mua_bán", "Việt", "50%"};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Filled {
  testing::TempDir dir;
  history::HistoryStore store = history::open_history(dir.path()).value();

  explicit Filled(std::size_t rows) {
    bench::fill_history(store, rows, rows * 3 / 100, 20240601);
    (void)history::flush_history(store);
    // The copy of the table is made once, as a started browser has it
    // made on its own thread; the keystrokes measured come after.
    (void)history::history_suggestion_rows(store, "t", bench::kHistoryNowMs);
  }
};

Filled& filled(std::size_t rows) {
  static std::map<std::size_t, std::unique_ptr<Filled>> made;
  std::unique_ptr<Filled>& one = made[rows];
  if (!one) one = std::make_unique<Filled>(rows);
  return *one;
}

void BM_Keystroke(benchmark::State& state) {
  Filled& f = filled(static_cast<std::size_t>(state.range(0)));
  const std::string& text = kTyped[static_cast<std::size_t>(state.range(1))];
  for (auto _ : state) benchmark::DoNotOptimize(history::history_suggestion_rows(f.store, text, bench::kHistoryNowMs));
  state.SetLabel(text);
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{100'000, 400'000}, benchmark::CreateDenseRange(0, static_cast<int>(kTyped.size()) - 1, 1)})
    ->Unit(benchmark::kMillisecond);

void BM_KeystrokeAfterAVisit(benchmark::State& state) {
  Filled& f = filled(static_cast<std::size_t>(state.range(0)));
  int64_t visit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)history::record_visit(f.store, "https://tin-1.vn/moi", "Tin mới", bench::kHistoryNowMs + ++visit);
    state.ResumeTiming();
    benchmark::DoNotOptimize(history::history_suggestion_rows(f.store, "tin", bench::kHistoryNowMs));
  }
}
BENCHMARK(BM_KeystrokeAfterAVisit)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

struct PageSearch {
  const char* text;
  uint64_t offset;
};
const PageSearch kPageSearches[] = {{"xyzq", 0}, {"p12345", 0}, {"tin", 0}, {"tin", 5'000}, {"t", 0}, {"t", 200'000}};

void BM_HistoryPageSearch(benchmark::State& state) {
  Filled& f = filled(static_cast<std::size_t>(state.range(0)));
  const PageSearch& search = kPageSearches[static_cast<std::size_t>(state.range(1))];
  for (auto _ : state) benchmark::DoNotOptimize(history::history_page(f.store, search.text, search.offset));
  state.SetLabel(fmt::format("{} from {}", search.text, search.offset));
}
BENCHMARK(BM_HistoryPageSearch)
    ->ArgsProduct({{100'000, 400'000},
                   benchmark::CreateDenseRange(0, static_cast<int>(std::size(kPageSearches)) - 1, 1)})
    ->Unit(benchmark::kMillisecond);

void first_answer(benchmark::State& state, bool with_copy) {
  Filled& f = filled(static_cast<std::size_t>(state.range(0)));
  double ready_ms = 0;
  double open_ms = 0;
  double index_mb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto opening = Clock::now();
    Result<history::HistoryStore> store = history::open_history(f.dir.path());
    if (!store) {
      state.SkipWithError(store.message().c_str());
      return;
    }
    open_ms += ms_since(opening);
    while (store->suggest_index && store->suggest_index->building())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!with_copy) store->suggest_index.reset();
    ready_ms += ms_since(opening);
    state.ResumeTiming();
    benchmark::DoNotOptimize(history::history_suggestion_rows(*store, "tin", bench::kHistoryNowMs));
    state.PauseTiming();
    index_mb += static_cast<double>(store->suggest_index->size_in_bytes()) / (1024.0 * 1024.0);
    store = Result<history::HistoryStore>(fail("closed"));
    state.ResumeTiming();
  }
  state.counters["open ms"] = benchmark::Counter(open_ms, benchmark::Counter::kAvgIterations);
  state.counters["copy ready ms"] = benchmark::Counter(ready_ms, benchmark::Counter::kAvgIterations);
  state.counters["index MiB"] = benchmark::Counter(index_mb, benchmark::Counter::kAvgIterations);
}

void BM_FirstAnswer(benchmark::State& state) {
  first_answer(state, true);
}
BENCHMARK(BM_FirstAnswer)->Arg(100'000)->Arg(400'000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FirstAnswerReadingTheTable(benchmark::State& state) {
  first_answer(state, false);
}
BENCHMARK(BM_FirstAnswerReadingTheTable)->Arg(100'000)->Arg(400'000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
