// The chrome page's state message of a busy window: 300 tabs and a
// bookmarks bar of 80 entries holding 5,000 bookmarks, built from the
// browser's state and written as the text the page receives.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "win/app/ui_state.h"

namespace {

using namespace orvel;

// 80 folders of two levels: 5,000 bookmarks in all, the bar's limits
// leaving every one of them in.
bookmarks::Bookmarks bar_of_5000() {
  bookmarks::Bookmarks store;
  uint64_t id = 1;
  uint64_t made = 0;
  for (int f = 0; f < 80; ++f) {
    bookmarks::Bookmark top;
    top.id = id++;
    top.title = "Thư mục " + std::to_string(f);
    for (int s = 0; s < 2; ++s) {
      bookmarks::Bookmark sub;
      sub.id = id++;
      sub.title = "Nhóm " + std::to_string(s);
      const uint64_t count = (5000 - made) / static_cast<uint64_t>((80 - f) * 2 - s);
      for (uint64_t i = 0; i < count; ++i, ++made)
        sub.children.push_back({.id = id++,
                                .title = "Trang tin tức số " + std::to_string(made),
                                .url = "https://news.example.com/article/" + std::to_string(made) + "?ref=bar",
                                .children = {},
                                .added = 1'700'000'000'000 + made});
      top.children.push_back(std::move(sub));
    }
    store.items.push_back(std::move(top));
  }
  return store;
}

struct Lookup final : win::BookmarkLookup {
  bookmarks::Bookmarks store = bar_of_5000();
  const bookmarks::Bookmarks* profile_bookmarks(std::string_view) override { return &store; }
};

void BM_UiStateMessage(benchmark::State& state) {
  platform::HeadlessPlatform desktop;
  win::AppLoop loop{desktop};
  win::App app{desktop, loop.proxy()};
  app.profiles = profiles::default_profiles();
  app.settings.show_bookmarks_bar = true;
  app.win.window = desktop.create_window({.title = "Orvel Browser", .w = 1280, .h = 820}).value();
  app.win.insets = {0, 118, 0, 0};
  app.win.tabs = tabs::empty_tab_store(0);
  for (int i = 0; i < 300; ++i) {
    const uint64_t id =
        tabs::insert_new_tab(app.win.tabs, "default", false, "https://site" + std::to_string(i) + ".example.com/page",
                             std::nullopt, false, log::epoch_ms_now());
    tabs::Tab& tab = *tabs::tab_by_id(app.win.tabs, id);
    tab.title = "Trang thử nghiệm số " + std::to_string(i);
    tab.favicon = 3;
    tab.thumb = 2;
    tab.blocked = 14;
  }
  Lookup bookmarks;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = win::ui_state_text(app, &bookmarks);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UiStateMessage)->Unit(benchmark::kMillisecond);

}  // namespace
