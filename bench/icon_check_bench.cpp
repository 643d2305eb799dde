// The site icon check over the largest icons a fetch lets through: 512 KiB
// each of PNG, JPEG and WebP, 1,024 px a side (noise, so they stay that
// large), checked in full. Each should take at most 20 ms.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "core/images/icon_check.h"
#include "support/icon_images.h"

namespace {

using namespace orvel::testing;

constexpr size_t kFetchLimit = 512 * 1024;
constexpr uint32_t kSide = 1024;

// The first of make(start), make(start - step), … that fits the fetch limit.
std::string largest_within(int start, int step, const std::function<std::string(int)>& make) {
  for (int k = start; k > 0; k -= step) {
    std::string bytes = make(k);
    if (bytes.size() <= kFetchLimit) return bytes;
  }
  return {};
}

void check(benchmark::State& state, const std::string& bytes) {
  if (!orvel::images::is_usable_icon(bytes, {})) {
    state.SkipWithError("the picture was refused");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(orvel::images::is_usable_icon(bytes, {}));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_Png(benchmark::State& state) {
  // Two levels a sample over the top rows, flat below: as many noisy rows
  // as fit.
  static const std::string png = largest_within(kSide, 8, [](int rows) {
    const Pixels top = noise(2);
    return make_png(kSide, kSide, [&](uint32_t x, uint32_t y, int c) {
      return y < static_cast<uint32_t>(rows) ? top(x, y, c) : uint8_t{128};
    });
  });
  check(state, png);
}

void BM_Jpeg(benchmark::State& state) {
  static const std::string jpeg =
      largest_within(70, 2, [](int quality) { return make_jpeg(kSide, kSide, noise(256), {.quality = quality}); });
  check(state, jpeg);
}

void BM_Webp(benchmark::State& state) {
  static const std::string webp =
      largest_within(50, 2, [](int quality) { return make_webp(kSide, kSide, noise(256), quality); });
  check(state, webp);
}

}  // namespace

BENCHMARK(BM_Png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Webp)->Unit(benchmark::kMillisecond);
