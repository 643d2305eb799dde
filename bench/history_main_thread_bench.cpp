// The main thread's share of what a user does with a long history: 400,000
// visited addresses over 12,000 hosts, in a browser made anew for each run
// (its data folder as a start finds it), the history's jobs on workers of
// their own as in the browser, the tick looking for them every few
// milliseconds.
//
// BM_FirstStartAfterTakingOver: the start that finds the plain database of
// an earlier version: the first visit and the first title.
// BM_LaterStart: a start on the image: the first visit and the first title.
// BM_FirstKeystroke: a later start, then a keystroke in the address bar at
// once, while the address bar's copy is still being read, the answer that
// follows once it is, and the next keystroke.
// clear/All, clear/AnHour: the history page's clear (and so "Xoá dữ
// liệu"'s) on the opened history, then the first keystroke and the first
// page after it.
//
// "longest main-thread slice ms" is the longest any one call on the main
// thread took (the target: under 100 ms); "done after ms" is when the
// whole job was done, the store back at hand.
//
// The ..._AllAtOnce benchmarks and clear_at_once do the same work in one call on the calling
// thread, as the main thread once did: the hold a user then felt.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/history/history_queries.h"
#include "core/history/history_suggest.h"
#include "core/history/sqlite_image.h"
#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "core/vault/sealed.h"
#include "history_fixture.h"
#include "platform/headless/headless_platform.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "win/app/history_stores.h"
#include "win/cmd/omnibox_suggestions.h"
#include "win/mod/tab_event_services.h"

namespace {

using namespace orvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kVisits = 400'000;
// How often the tick looks for a job that ended while one is under way.
constexpr auto kTickEvery = std::chrono::milliseconds(5);

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The bytes of a filled history's database, made once: a plain SQLite
// file, as the image of a run without a key and the database of earlier
// versions both are.
const std::string& history_bytes() {
  static const std::string bytes = [] {
    testing::TempDir dir;
    history::HistoryStore store = history::open_history(dir.path()).value();
    bench::fill_history(store, kVisits, kVisits * 3 / 100, 20240601);
    return history::save_image(store.conn).value();
  }();
  return bytes;
}

// One browser over a data folder holding the history as `file`.
struct Browser {
  testing::TempDir dir;
  testing::ScopedEnv data_dir{"ORVEL_DATA_DIR", dir.path().string()};
  platform::HeadlessPlatform desktop;
  win::AppLoop loop{desktop};
  std::optional<win::App> app;
  double longest_ms = 0;

  explicit Browser(std::string_view file) {
    testing::write_bytes(dir / "Profiles" / "default" / std::string(file), history_bytes());
    app.emplace(desktop, loop.proxy());
    app->profiles = profiles::default_profiles();
    app->win.tabs = tabs::empty_tab_store(0);
    tabs::insert_new_tab(app->win.tabs, "default", false, "https://a.example/", std::nullopt, false, 0);
  }

  // One call on the main thread, its time kept when it is the longest.
  template <class F>
  auto timed(F&& call) {
    const auto start = Clock::now();
    struct Keep {
      Browser& b;
      Clock::time_point start;
      ~Keep() { b.longest_ms = std::max(b.longest_ms, ms_between(start, Clock::now())); }
    } keep{*this, start};
    return call();
  }

  // The tick's part, every few milliseconds, until `done`.
  void tick_until(const std::function<bool()>& done) {
    while (!done()) {
      std::this_thread::sleep_for(kTickEvery);
      timed([&] {
        (void)win::step_history_flushes(*app, false);
        win::answer_waiting_suggestions(*app);
        return 0;
      });
    }
  }

  bool at_hand() { return app->history_stores.count("default") > 0; }

  // The first visit and title of a start, until the history is at hand.
  void start() {
    timed([&] {
      win::record_visit(*app, "default", "https://moi.example/", "");
      return 0;
    });
    tick_until([&] { return at_hand(); });
    timed([&] {
      win::update_history_title(*app, "default", "https://moi.example/", "Trang mới");
      return 0;
    });
  }
  void wait_for_copy() {
    tick_until([&] { return !win::history_coming(*app, "default"); });
  }
  void keystroke(std::string_view text) {
    timed([&] { return win::omnibox_suggestions(*app, text).items.size(); });
  }
};

void report(benchmark::State& state, double longest, double done, double runs) {
  state.counters["longest main-thread slice ms"] = benchmark::Counter(longest / runs);
  state.counters["done after ms"] = benchmark::Counter(done / runs);
}

// A start of the given file, measured by `measure` after `prepare`.
void run(benchmark::State& state, std::string_view file, const std::function<void(Browser&)>& prepare,
         const std::function<void(Browser&)>& measure) {
  (void)history_bytes();
  double longest = 0;
  double done = 0;
  double runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto browser = std::make_unique<Browser>(file);
    prepare(*browser);
    browser->longest_ms = 0;
    state.ResumeTiming();
    const auto start = Clock::now();
    measure(*browser);
    done += ms_between(start, Clock::now());
    longest += browser->longest_ms;
    runs += 1;
    state.PauseTiming();
    win::flush_all_history(*browser->app);
    browser.reset();
    state.ResumeTiming();
  }
  report(state, longest, done, runs);
}

void nothing(Browser&) {}

void BM_FirstStartAfterTakingOver(benchmark::State& state) {
  run(state, "history.sqlite", nothing, [](Browser& b) { b.start(); });
}
BENCHMARK(BM_FirstStartAfterTakingOver)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LaterStart(benchmark::State& state) {
  run(state, "history.orvel", nothing, [](Browser& b) { b.start(); });
}
BENCHMARK(BM_LaterStart)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FirstKeystroke(benchmark::State& state) {
  run(
      state, "history.orvel", [](Browser& b) { b.start(); },
      [](Browser& b) {
        b.keystroke("t");
        b.wait_for_copy();
        b.keystroke("ti");
      });
}
BENCHMARK(BM_FirstKeystroke)->Iterations(3)->Unit(benchmark::kMillisecond);

void clear(benchmark::State& state, int64_t since) {
  run(
      state, "history.orvel",
      [](Browser& b) {
        b.start();
        b.wait_for_copy();
        b.keystroke("t");
      },
      [since](Browser& b) {
        bool cleared = false;
        b.timed([&] {
          win::run_history_work(
              *b.app, "default",
              [since](history::HistoryStore& store) { return win::clear_and_write_history(store, since); },
              [&cleared](win::App&, const Status&) { cleared = true; });
          return 0;
        });
        b.tick_until([&] { return cleared; });
        b.keystroke("t");
        b.timed([&] { return history::first_history_page(b.app->history_stores.at("default")).has_value(); });
      });
}

BENCHMARK_CAPTURE(clear, All, int64_t{0})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(clear, AnHour, bench::kHistoryNowMs - 3'600'000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The work in one call: the history opened from the folder, `work` done on
// it; the whole is one slice.
void all_at_once(benchmark::State& state, std::string_view file,
                 const std::function<void(history::HistoryStore&)>& prepare,
                 const std::function<void(std::optional<history::HistoryStore>&, const fs::path&)>& work) {
  (void)history_bytes();
  double longest = 0;
  double runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempDir dir;
    testing::write_bytes(dir / std::string(file), history_bytes());
    std::optional<history::HistoryStore> opened;
    if (prepare) {
      opened.emplace(history::open_history(dir.path()).value());
      prepare(*opened);
    }
    state.ResumeTiming();
    const auto start = Clock::now();
    work(opened, dir.path());
    longest += ms_between(start, Clock::now());
    runs += 1;
    // Closing the store is no part of the work.
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
  }
  report(state, longest, longest, runs);
}

void open_and_title(std::optional<history::HistoryStore>& store, const fs::path& folder) {
  store.emplace(history::open_history(folder).value());
  (void)history::record_visit(*store, "https://moi.example/", "Trang mới", bench::kHistoryNowMs);
}

void BM_FirstStartAfterTakingOver_AllAtOnce(benchmark::State& state) {
  all_at_once(state, "history.sqlite", nullptr, open_and_title);
}
BENCHMARK(BM_FirstStartAfterTakingOver_AllAtOnce)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LaterStart_AllAtOnce(benchmark::State& state) {
  all_at_once(state, "history.orvel", nullptr, open_and_title);
}
BENCHMARK(BM_LaterStart_AllAtOnce)->Iterations(3)->Unit(benchmark::kMillisecond);

// The keystroke right after the start: it waits for the copy.
void BM_FirstKeystroke_AllAtOnce(benchmark::State& state) {
  all_at_once(
      state, "history.orvel", [](history::HistoryStore&) {},
      [](std::optional<history::HistoryStore>& store, const fs::path&) {
        (void)history::history_suggestion_rows(*store, "t", bench::kHistoryNowMs);
      });
}
BENCHMARK(BM_FirstKeystroke_AllAtOnce)->Iterations(3)->Unit(benchmark::kMillisecond);

void clear_at_once(benchmark::State& state, int64_t since) {
  all_at_once(
      state, "history.orvel",
      [](history::HistoryStore& store) { (void)history::history_suggestion_rows(store, "t", bench::kHistoryNowMs); },
      [since](std::optional<history::HistoryStore>& store, const fs::path&) {
        (void)win::clear_and_write_history(*store, since);
        (void)history::history_suggestion_rows(*store, "t", bench::kHistoryNowMs);
      });
}

BENCHMARK_CAPTURE(clear_at_once, All, int64_t{0})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(clear_at_once, AnHour, bench::kHistoryNowMs - 3'600'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
