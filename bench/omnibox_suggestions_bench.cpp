// The address bar's answer to every keystroke of "vne", "tin" and "htt"
// in a profile with a long past: 100,000 or 400,000 visited addresses over
// 3,000 or 12,000 hosts, 200 bookmarks and 30 open tabs; and with 100,000
// bookmarks over 10,000 hosts, as two browsers' imports of years give. The
// answer is made on the main thread for each keystroke, so it should take
// under 1 ms.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "history_fixture.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_dir.h"
#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"
#include "win/cmd/omnibox_suggestions.h"

namespace {

using namespace orvel;

// One window of the default profile, its history and bookmarks in a data
// folder of its own. Made once: filling the history takes seconds.
struct Browser {
  testing::TempDir dir;
  testing::ScopedEnv data_dir{"ORVEL_DATA_DIR", dir.path().string()};
  platform::HeadlessPlatform desktop;
  win::AppLoop loop{desktop};
  win::App app{desktop, loop.proxy()};
  bool ready = false;

  Browser(std::size_t visits, std::size_t bookmark_count) {
    app.profiles = profiles::default_profiles();
    app.win.tabs = tabs::empty_tab_store(0);
    // The history opens on a worker; the tick takes it back.
    history::HistoryStore* store = nullptr;
    while ((store = win::open_history_store(app, "default")) == nullptr && win::history_coming(app, "default")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      (void)win::step_history_flushes(app, false);
    }
    if (!store) return;
    bench::fill_history(*store, visits, visits * 3 / 100, 20240601);

    bookmarks::Bookmarks& marks = *win::profile_bookmarks(app, "default");
    const uint64_t per_folder = bookmark_count / 10;
    const uint64_t hosts = bookmark_count > 200 ? bookmark_count / 10 : 37;
    for (uint64_t folder = 0; folder < 10; ++folder) {
      bookmarks::Bookmark group;
      group.id = ++marks.next_id;
      group.title = fmt::format("Thư mục {}", folder);
      for (uint64_t i = 0; i < per_folder; ++i) {
        const uint64_t n = folder * per_folder + i;
        group.children.push_back({.id = ++marks.next_id,
                                  .title = fmt::format("Trang tin số {}", n),
                                  .url = fmt::format("https://tin-{}.example.vn/bai/{}", n % hosts, n),
                                  .children = {},
                                  .added = 1'700'000'000'000 + n});
      }
      marks.items.push_back(std::move(group));
    }

    for (int i = 0; i < 30; ++i) {
      const uint64_t id = tabs::insert_new_tab(app.win.tabs, "default", i % 10 == 9,
                                               fmt::format("https://vnexpress.net/bai-viet-{}.html", i), std::nullopt,
                                               false, log::epoch_ms_now());
      tabs::tab_by_id(app.win.tabs, id)->title = fmt::format("Tin tức trong ngày số {}", i);
    }
    ready = true;
  }
};

// One browser per history and bookmarks size, made when its first
// keystroke runs.
Browser& browser(std::size_t visits, std::size_t bookmark_count) {
  static std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<Browser>> made;
  std::unique_ptr<Browser>& one = made[{visits, bookmark_count}];
  if (!one) one = std::make_unique<Browser>(visits, bookmark_count);
  return *one;
}

void BM_Keystroke(benchmark::State& state, std::size_t visits, std::size_t bookmark_count, const std::string& text) {
  Browser& b = browser(visits, bookmark_count);
  if (!b.ready) {
    state.SkipWithError("the history did not open");
    return;
  }
  size_t rows = 0;
  for (auto _ : state) {
    win::OmniboxSuggestions found = win::omnibox_suggestions(b.app, text);
    rows = found.items.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Each keystroke of each word is a benchmark of its own; the median of
// five runs is what counts.
const bool registered = [] {
  const std::pair<std::size_t, std::size_t> sizes[] = {{100'000, 200}, {400'000, 200}, {100'000, 100'000}};
  for (const auto& [visits, bookmark_count] : sizes) {
    for (const std::string_view word : {"vne", "tin", "htt"}) {
      for (size_t typed = 1; typed <= word.size(); ++typed) {
        const std::string text(word.substr(0, typed));
        benchmark::RegisterBenchmark(fmt::format("BM_Keystroke/{}/{}/{}", visits, bookmark_count, text).c_str(),
                                     BM_Keystroke, visits, bookmark_count, text)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
      }
    }
  }
  return true;
}();

}  // namespace
