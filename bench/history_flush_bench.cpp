// Writing a profile's history image: 100,000 visited addresses over 3,000
// hosts, serialised, sealed with the data key and written through the
// temporary file. The store is reopened from its image first, as a history
// that large always is. The tick does this at most every 20 seconds on the
// main thread, so it should take under 100 ms.
#include <benchmark/benchmark.h>

#include "core/history/history_store.h"
#include "history_fixture.h"
#include "support/data_key.h"
#include "support/temp_dir.h"

namespace {

using namespace orvel;

void BM_FlushHistory(benchmark::State& state) {
  testing::use_data_key(testing::test_key());
  testing::TempDir dir;
  {
    Result<history::HistoryStore> filled = history::open_history(dir.path());
    if (!filled) {
      state.SkipWithError(filled.message().c_str());
      return;
    }
    bench::fill_history(*filled, 100'000, 3'000, 20240601);
    if (!history::flush_history(*filled)) state.SkipWithError("the image was not written");
  }
  Result<history::HistoryStore> store = history::open_history(dir.path());
  if (!store) {
    state.SkipWithError(store.message().c_str());
    return;
  }
  for (auto _ : state) {
    store->dirty = true;
    if (!history::flush_history(*store)) state.SkipWithError("the image was not written");
  }
  state.counters["image bytes"] = static_cast<double>(std::filesystem::file_size(store->path));
}
BENCHMARK(BM_FlushHistory)->Unit(benchmark::kMillisecond);

}  // namespace
