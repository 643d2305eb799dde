// The address bar's history rows for one keystroke over 100,000 visited
// addresses (3,000 hosts): typed texts from one letter to whole words, a
// text that matches nothing, LIKE's own characters and Vietnamese letters;
// and the same after a visit changed the table in between. Each should take
// under 5 ms. The first answer, which reads the table once, is reported as
// a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/history/history_suggest.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace orvel;

const std::vector<std::string> kTyped = {"t", "ti", "tin", "vn", "xyzq", "www.tin", "mua_bán", "Việt", "50%"};

struct Filled {
  testing::TempDir dir;
  history::HistoryStore store = history::open_history(dir.path()).value();
  double first_answer_ms = 0;

  Filled() {
    bench::fill_history(store, 100'000, 3'000, 20240601);
    const auto start = std::chrono::steady_clock::now();
    (void)history::history_suggestion_rows(store, "tin", bench::kHistoryNowMs);
    first_answer_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void BM_Keystroke(benchmark::State& state) {
  Filled& f = filled();
  const std::string& text = kTyped[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(history::history_suggestion_rows(f.store, text, bench::kHistoryNowMs));
  state.SetLabel(text);
  state.counters["first answer ms"] = f.first_answer_ms;
}
BENCHMARK(BM_Keystroke)->DenseRange(0, static_cast<int>(kTyped.size()) - 1)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAfterAVisit(benchmark::State& state) {
  Filled& f = filled();
  int64_t visit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)history::record_visit(f.store, "https://tin-1.vn/moi", "Tin mới", bench::kHistoryNowMs + ++visit);
    state.ResumeTiming();
    benchmark::DoNotOptimize(history::history_suggestion_rows(f.store, "tin", bench::kHistoryNowMs));
  }
}
BENCHMARK(BM_KeystrokeAfterAVisit)->Unit(benchmark::kMillisecond);

}  // namespace
