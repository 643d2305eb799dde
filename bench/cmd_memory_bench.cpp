// What decoding a large command costs in memory: the bytes allocated while
// it is decoded, in all and at the peak, per byte of its text. The commands
// are a setSetting of about 1 MB (a map of hosts to selector lists, as the
// settings hold them) and about 1 MB of small numbers, once as the value
// of a setSetting and once as the elements of a command in array form,
// which are buffered and then refused.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/ipc/cmd_decode.h"
#include "core/log/log.h"
#include "counting_heap.h"

namespace {

using orvel::bench::heap;

constexpr std::size_t kTextBytes = 1 << 20;

// `head`, then `item` as often as fits in about 1 MB, then `tail`.
std::string repeated(const std::string& head, const std::string& item, const std::string& tail) {
  std::string text = head;
  while (text.size() + item.size() + tail.size() <= kTextBytes) text += item;
  return text + tail;
}

std::string hidden_elements() {
  std::string text = R"({"cmd":"setSetting","key":"hiddenElements","value":{)";
  for (int i = 0; text.size() < kTextBytes; ++i) {
    if (i > 0) text += ',';
    const std::string n = std::to_string(i);
    text += R"("site-)" + n + R"(.example.vn":["#banner-)" + n + R"x(",".ad > div:nth-child(2)","aside.promo"])x";
  }
  return text + "}}";
}

void measure(benchmark::State& state, const std::string& text) {
  orvel::log::set_sink([](orvel::log::Level, std::string_view, std::string_view) {});
  const std::size_t live_before = heap.live;
  for (auto _ : state) {
    heap.restart();
    benchmark::DoNotOptimize(orvel::ipc::parse_cmd(text));
  }
  const double bytes = static_cast<double>(text.size());
  state.counters["alloc_per_byte"] = static_cast<double>(heap.total.load()) / bytes;
  state.counters["peak_per_byte"] = static_cast<double>(heap.peak.load() - live_before) / bytes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  orvel::log::reset_sink();
}

void SetSettingMap(benchmark::State& state) {
  measure(state, hidden_elements());
}
BENCHMARK(SetSettingMap)->Unit(benchmark::kMillisecond);

void SetSettingSmallNumbers(benchmark::State& state) {
  measure(state, repeated(R"({"cmd":"setSetting","key":"newsSources","value":[7)", ",7", "]}"));
}
BENCHMARK(SetSettingSmallNumbers)->Unit(benchmark::kMillisecond);

void ArrayFormSmallNumbers(benchmark::State& state) {
  measure(state, repeated(R"(["ready",7)", ",7", "]"));
}
BENCHMARK(ArrayFormSmallNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
