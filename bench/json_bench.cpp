// Reading and writing a settings-like document of about 1 MB: the text
// straight into a record, the record back to pretty text, and the same text
// as a value in memory.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/json.h"
#include "core/settings/nested.h"

namespace bench {

namespace json = orvel::json;
using orvel::Boost;
using orvel::TimeLimit;

enum class Theme { System, Light, Dark };
// Declared ahead of the field table, whose theme entry needs it. Tag carries Theme as its template
// argument, so an unqualified call from the JSON templates can find this overload, provided it
// stays in Theme's own namespace.
std::span<const std::string_view> json_enum(json::Tag<Theme>);

struct Settings {
  Theme theme = Theme::System;
  uint32_t sidebarWidth = 240;
  uint64_t lastUpdateCheck = 0;
  bool compact = false;
  std::string homepage;
  std::vector<std::string> filterLists;
  std::map<std::string, std::vector<std::string>> hiddenElements;
  std::map<std::string, Boost> boosts;
  std::vector<TimeLimit> timeLimits;
  std::optional<std::pair<int32_t, int32_t>> miniPlayerPos;
};
const json::Record<Settings>& json_record(json::Tag<Settings>);

// The span holds names alone, so position is the only link to Theme: "dark" at index 2 belongs to
// Theme::Dark. Reorder or extend both together.
constexpr std::string_view kThemeNames[] = {"system", "light", "dark"};
std::span<const std::string_view> json_enum(json::Tag<Theme>) {
  return kThemeNames;
}

// Pairs each JSON key with a member pointer. A member added to Settings needs an entry here as
// well, or the record knows nothing of it.
constexpr json::Field<Settings> kSettingsFields[] = {
    json::defaulted<&Settings::theme>("theme"),
    json::defaulted<&Settings::sidebarWidth>("sidebarWidth"),
    json::defaulted<&Settings::lastUpdateCheck>("lastUpdateCheck"),
    json::defaulted<&Settings::compact>("compact"),
    json::defaulted<&Settings::homepage>("homepage"),
    json::defaulted<&Settings::filterLists>("filterLists"),
    json::defaulted<&Settings::hiddenElements>("hiddenElements"),
    json::defaulted<&Settings::boosts>("boosts"),
    json::defaulted<&Settings::timeLimits>("timeLimits"),
    json::defaulted<&Settings::miniPlayerPos>("miniPlayerPos"),
};
constexpr json::Record<Settings> kSettings{"struct Settings", kSettingsFields};
const json::Record<Settings>& json_record(json::Tag<Settings>) {
  return kSettings;
}

// About 1 MB of pretty text: thousands of hosts with hidden elements and
// restyles, as a long-used profile collects them.
const std::string& document() {
  // Built once, on the first call. Each benchmark calls document() before its loop, so the
  // building is not timed.
  static const std::string text = [] {
    Settings s;
    s.theme = Theme::Dark;
    // The quotes and the Vietnamese letters make the text hold escapes and multi-byte characters
    // as well as plain ASCII.
    s.homepage = "https://example.org/start?q=\"trang chủ\"";
    s.miniPlayerPos = std::make_pair(-20, 640);
    for (int i = 0; i < 40; ++i)
      s.filterLists.push_back("https://lists.example.net/filter-" + std::to_string(i) + ".txt");
    for (int i = 0; i < 5500; ++i) {
      // 7919 shares no factor with 100000, so the 5500 hosts are all different and reach the maps
      // out of order: i = 13 gives 102947, hence site-2947. The largest product, about 43.5
      // million, fits an int.
      const std::string host = "site-" + std::to_string(i * 7919 % 100000) + ".example.com";
      s.hiddenElements[host] = {"#banner-" + std::to_string(i), ".ad > div:nth-child(2)", "aside.promo"};
      if (i % 2 == 0) s.boosts[host] = Boost{i % 4 == 0, "serif", "sepia", "body { max-width: 42em; }\n"};
      // Every tenth host gets a limit, 550 in all. The number wraps to stay low: i = 710 gives
      // 715, i = 720 gives 10.
      if (i % 10 == 0) s.timeLimits.push_back({host, static_cast<uint32_t>(5 + i % 715)});
    }
    return json::to_text(s, json::Layout::Pretty);
  }();
  return text;
}

void ReadRecord(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto settings = json::from_text<Settings>(text);
    if (!settings) state.SkipWithError(settings.message().c_str());
    benchmark::DoNotOptimize(settings);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadRecord)->Unit(benchmark::kMillisecond);

void WriteRecord(benchmark::State& state) {
  // Parsed once outside the loop, so that only writing is timed.
  const Settings settings = json::from_text<Settings>(document()).value();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = json::to_text(settings, json::Layout::Pretty);
    // Kept outside the loop because text is gone by the time the total is worked out; the
    // unchanged record gives the same size each round.
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(WriteRecord)->Unit(benchmark::kMillisecond);

void ParseValue(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // A fresh value each round, so freeing the previous tree is part of the measured time.
    json::Value value;
    if (!json::parse(text, value)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseValue)->Unit(benchmark::kMillisecond);

void WriteValue(benchmark::State& state) {
  json::Value value;
  if (!json::parse(document(), value)) state.SkipWithError("parse failed");
  for (auto _ : state) {
    std::string text = json::write_text(value, json::Layout::Pretty);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(WriteValue)->Unit(benchmark::kMillisecond);

}  // namespace bench
