// The side panel's state as every push builds it: twelve pinned apps, each
// with its view and a 300-character title the unread rules read, written
// as the header page's text and compared with the text sent last.

#include <benchmark/benchmark.h>

#include <string>

#include "core/profiles/profiles.h"
#include "platform/headless/headless_platform.h"
#include "win/side/side_state.h"
#include "win/side/side_views.h"

namespace {

using namespace orvel;

// 300 characters, some of them two bytes long, with a count in front.
std::string title_of(int i) {
  std::string title = "(" + std::to_string(i + 1) + ") Hộp thư đến — ";
  while (title.size() < 420) title += "tin nhắn mới ";
  return title;
}

void BM_SideStateText(benchmark::State& state) {
  platform::HeadlessPlatform desktop;
  win::AppLoop loop{desktop};
  win::App app{desktop, loop.proxy()};
  app.profiles = profiles::default_profiles();
  app.win.window = desktop.create_window({.title = "Orvel Browser", .w = 1280, .h = 820}).value();
  app.win.insets = {0, 90, 0, 0};
  app.settings.side_apps.clear();
  for (int i = 0; i < 12; ++i) {
    const std::string id = "app-" + std::to_string(i);
    app.settings.side_apps.push_back({id, "Ứng dụng " + std::to_string(i), "https://" + id + ".example.com/inbox"});
    if (!win::open_side_app(app, id)) {
      state.SkipWithError("no app view");
      return;
    }
    app.side.views.at(id).title = title_of(i).substr(0, 300);
  }
  app.side.open = "app-3";
  const std::string sent = win::side_state_text(app, true);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = win::side_state_text(app, true);
    bytes = text.size();
    const bool same = text == sent;
    benchmark::DoNotOptimize(same);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SideStateText)->Unit(benchmark::kMicrosecond);

}  // namespace
