/*
 * Tests the periodic pass of the window app by running tick() against a headless desktop whose
 * clock moves only when a test advances it. A test puts due times and flags into the app, advances
 * the clock and runs a pass. It then reads the outcome from the app's state, the files on disk,
 * the desktop's journal of operations, the logs or the calls recorded by a fake TickServices. Each
 * window carries a deadline, and a pass does that window's own duties only once it is reached,
 * while snapshots, drags and popup checks run in passes before it too. Many tests therefore stop
 * exactly on a limit and then go one nanosecond or millisecond past it.
 */
#include "win/mod/tick.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/runstate/run_state.h"
#include "core/tabs/operations.h"
#include "support/data_key.h"
#include "support/files.h"
#include "win/app/popup_blocked.h"
#include "win/app/popup_layer.h"
#include "win/app/popup_state.h"
#include "win/app/tab_fixture.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// Records what the tick asks of the parts it drives.
class FakeTickServices final : public TickServices {
 public:
  // Holds captures, closes and drops in the order they were asked for. Tests compare the whole
  // list, so an extra or repeated call fails them too.
  std::vector<std::string> calls;
  bool in_flight = false;
  // Runs inside the flush, before the call is recorded, so a test can count rounds or move the
  // clock in the middle of a pass.
  std::function<void()> on_flush;
  // Kept apart from calls, so a history round that falls due does not disturb the exact
  // comparisons made on that list.
  std::vector<std::string> history_calls;
  bool flushing = false;  // what the history flush says of its round

  void close_window(App& app) override { calls.push_back(fmt::format("close_window {}", app.win.id)); }
  bool downloads_in_flight(const App&) override { return in_flight; }

  bool flush_history(App&) override {
    if (on_flush) on_flush();
    history_calls.push_back("flush_history");
    return flushing;
  }
  bool continue_history_flush(App&) override {
    history_calls.push_back("continue_history_flush");
    return flushing;
  }
  void capture_page(App&, uint64_t tab) override { calls.push_back(fmt::format("capture_page {}", tab)); }
  void drop_dragged_window(App&, uint32_t window) override { calls.push_back(fmt::format("drop {}", window)); }
};

class Tick : public TabWindow {
 protected:
  FakeTickServices services;

  // Starts the periodic checks at the current instant, so the limits in the tests are measured
  // from the start of the test. The update is put a day ahead, beyond the time any test here
  // advances, so it does not shorten a deadline under test.
  Tick() {
    const Instant now = desktop.now();
    app.tick = TickState::starting_at(now);
    app.save_checked_at = app.win.sleep_checked_at = now;
    app.update_due = now + 24h;
  }

  // Leaves the deadline alone: whether the active window's own duties run depends on how far the
  // test has moved the clock.
  void run() { tick(app, services); }
  // A pass in which the active window's own duties are due.
  void run_due() {
    app.win.deadline = desktop.now();
    run();
  }
  // Milliseconds from now to the active window's deadline, cut toward zero, so a remainder below
  // one millisecond is lost.
  int64_t deadline_ms() const { return (app.win.deadline - desktop.now()) / 1ms; }
  // Counts the state messages journalled for one shell view. The count adds up since the last
  // clear_journal(), so tests compare running totals and not the number sent by a single pass.
  size_t snapshots(const std::string& shell = "view shell") const {
    size_t n = 0;
    for (const std::string& op : ops(shell)) n += op.find(R"("type":"state")") != std::string::npos;
    return n;
  }
  platform::HeadlessWindow& native() const { return *desktop.window(app.win.window->id()); }
  // The cast holds because the headless desktop supplies the views here. The tab needs a view
  // first, as open_with_view() gives it, since at() throws for an unknown id.
  platform::HeadlessView& page(uint64_t tab) const {
    return static_cast<platform::HeadlessView&>(*app.win.views.at(tab).view);
  }
  uint64_t open_with_view(const std::string& url) {
    const uint64_t id = add_tab(url);
    EXPECT_TRUE(ensure_tab_view(app, id));
    return id;
  }
  static size_t count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
  }
  // Matches whole messages, so the expected text must be the complete log line.
  static bool logged(const std::vector<std::string>& lines, const std::string& text) { return count(lines, text) > 0; }
};

// Each case makes one duty pending, or two where their precedence matters, and checks how far
// ahead the pass sets the next deadline. A deadline set too late would delay the duty, and one set
// too early would wake the app for nothing.
TEST_F(Tick, TheNextDeadlineFollowsWhatIsPending) {
  struct Case {
    const char* name;
    std::function<void(App&, FakeTickServices&, Instant)> setup;
    int64_t ms;
  };
  const uint64_t page_tab = open_with_view("https://a.test/");
  // Limits that must be exceeded give a deadline one millisecond beyond them. A history round is
  // due after more than 20 s, so one that ran 15 s ago gives 20,001 - 15,000 = 5001 ms. The idle
  // case gives 10,000 and not the save's 10,001, because an idle window sleeps ten seconds at
  // most.
  const Case cases[] = {
      {"idle: nothing falls due for ten seconds", [](App&, FakeTickServices&, Instant) {}, 10'000},
      {"capture pending", [](App& a, FakeTickServices&, Instant now) { a.win.capture_due[99] = now + 1s; }, 120},
      {"view to hide", [](App& a, FakeTickServices&, Instant now) { a.win.hide_at[99] = now + 1s; }, 120},
      {"overview timer", [](App& a, FakeTickServices&, Instant now) { a.win.overview_due = now + 1s; }, 120},
      {"focus check armed", [](App& a, FakeTickServices&, Instant now) { a.win.window_timer = now + 1s; }, 120},
      {"download running", [](App&, FakeTickServices& s, Instant) { s.in_flight = true; }, 400},
      {"download running while capturing",
       [](App& a, FakeTickServices& s, Instant now) {
         // Both duties are pending, and the shorter wait wins: 120 ms for the capture over 400 ms
         // for the download.
         s.in_flight = true;
         a.win.capture_due[99] = now + 1s;
       },
       120},
      {"popup fading", [](App& a, FakeTickServices&, Instant now) { a.win.popup_hide_at = now + 80ms; }, 80},
      {"run-state mark", [](App& a, FakeTickServices&, Instant now) { a.risk_deadline = now + 200ms; }, 200},
      {"the side panel's preload",
       [](App& a, FakeTickServices&, Instant now) {
         // The preload falls due 4001 ms after the start. With the start put one second back, 3001
         // ms remain.
         a.tick.side_preload_done = false;
         a.tick.started = now - 1s;
       },
       3001},
      {"a stop queued a second ago",
       [](App& a, FakeTickServices&, Instant now) { a.tasks.queued_stops[7] = {.queued = now - 1s}; }, 1001},
      {"a history round under way", [](App&, FakeTickServices& s, Instant) { s.flushing = true; }, 500},
      {"the next history round", [](App& a, FakeTickServices&, Instant now) { a.tick.last_history_flush = now - 15s; },
       5001},
      {"a page asked: found hung five seconds on unless it answers",
       [](App& a, FakeTickServices&, Instant) { a.tasks.hangs.watching = true; }, 5000},
      {"time limits on",
       [](App& a, FakeTickServices&, Instant) { a.settings.time_limits = {{.host = "a.test", .minutes = 5}}; }, 1000},
      {"the downloads pages behind the list",
       [](App& a, FakeTickServices&, Instant) { a.tick.downloads_changed = true; }, 300},
      {"the download list to save",
       [](App& a, FakeTickServices&, Instant now) {
         a.downloads_save.need_save = true;
         a.downloads_save.saved_at = now - 1s;
       },
       2000},
      {"the next save", [](App& a, FakeTickServices&, Instant now) { a.save_checked_at = now - 9s; }, 1001},
  };
  for (const Case& c : cases) {
    // Every source of a deadline is put back to idle before the setup runs. Anything left from the
    // case before could be nearer than the duty under test and hide its result. A new duty that
    // affects the deadline needs its reset here as well.
    const Instant now = desktop.now();
    app.win.capture_due.clear();
    app.win.hide_at.clear();
    app.win.overview_due.reset();
    app.win.window_timer.reset();
    app.win.popup_hide_at.reset();
    app.risk_deadline.reset();
    app.tick.side_preload_done = app.tick.unclean_reset_done = true;
    app.tick.last_history_flush = app.save_checked_at = app.win.sleep_checked_at = now;
    app.tick.downloads_changed = false;
    app.tasks.queued_stops.clear();
    app.tasks.hangs = {};
    app.settings.time_limits.clear();
    app.downloads_save = {};
    services.in_flight = services.flushing = false;
    c.setup(app, services, now);
    run_due();
    EXPECT_EQ(deadline_ms(), c.ms) << c.name;
    desktop.advance(1s);
  }
  (void)page_tab;
}

TEST_F(Tick, AWindowNotDueRunsOnlyTheChecksOfEveryPass) {
  // The capture is due at 50 ms, but the window wakes at 120 ms. The pass at 100 ms must leave it,
  // although its own time has passed, because the window's deadline decides when captures are
  // looked at.
  app.win.capture_due[99] = desktop.now() + 50ms;
  run_due();
  ASSERT_EQ(deadline_ms(), 120);
  desktop.advance(100ms);
  run();  // not due: the capture stays pending
  EXPECT_EQ(app.win.capture_due.size(), 1u);
  desktop.advance(20ms);
  run();
  EXPECT_TRUE(app.win.capture_due.empty());
  // Back to sleeping until the next duty: the side panel's preload.
  EXPECT_EQ(app.win.deadline, app.tick.started + 4001ms);
}

TEST_F(Tick, DueCapturesAreTakenOfTheActiveTabOnly) {
  const uint64_t shown = open_with_view("https://a.vn/");
  const uint64_t other = open_with_view("https://b.vn/");
  tabs::mark_tab_active(app.win.tabs, shown, 0);
  // Both tabs are due at the same instant. The one that is not active loses its entry without a
  // capture, so it does not stay behind and keep the window on the short 120 ms wait.
  app.win.capture_due = {{shown, desktop.now()}, {other, desktop.now()}};
  run_due();
  EXPECT_EQ(services.calls, std::vector<std::string>{fmt::format("capture_page {}", shown)});
  EXPECT_TRUE(app.win.capture_due.empty());

  // An audible page is taken again every few seconds for the ambient colours.
  services.calls.clear();
  tabs::tab_by_id(app.win.tabs, shown)->audible = true;
  // The limit is strict: at exactly 3 s nothing is queued, and one nanosecond later the tab is.
  // That pass only queues the capture, and the next one takes it, even with the clock standing
  // still.
  app.win.last_capture[shown] = desktop.now() - 3s;
  run_due();
  EXPECT_TRUE(app.win.capture_due.empty());  // exactly 3 s old
  desktop.advance(1ns);
  run_due();
  EXPECT_EQ(app.win.capture_due.count(shown), 1u);
  EXPECT_EQ(deadline_ms(), 120);
  run_due();
  EXPECT_EQ(services.calls, std::vector<std::string>{fmt::format("capture_page {}", shown)});

  // None while the overview is open.
  services.calls.clear();
  // The due entry is dropped, not put off: the list is empty afterwards although no capture was
  // asked for.
  app.win.overview_open = true;
  app.win.capture_due = {{shown, desktop.now()}};
  run_due();
  EXPECT_TRUE(services.calls.empty());
  EXPECT_TRUE(app.win.capture_due.empty());
}

TEST_F(Tick, SavesOnlyAfterMoreThanTenSeconds) {
  app.session_dirty = app.settings_dirty = true;
  // Exactly ten seconds is not yet enough. The pass here must also leave the time of the last save
  // check alone, or the single nanosecond added below would not bring the save.
  desktop.advance(10s);
  run_due();
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "stats.json"));
  EXPECT_TRUE(app.session_dirty && app.settings_dirty);

  desktop.advance(1ns);
  run_due();
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "session.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "stats.json"));
  EXPECT_FALSE(app.session_dirty || app.settings_dirty);

  // The counters are written at every save, changed or not.
  std::filesystem::remove(dir / "stats.json");
  // Both dirty flags are clear by now, so the only reason for stats.json to come back is the
  // unconditional write.
  desktop.advance(10s + 1ns);
  run_due();
  EXPECT_TRUE(std::filesystem::exists(dir / "stats.json"));
}

TEST_F(Tick, SettingsStayDirtyWhenTheirWriteFailed) {
  // A regular file stands where the data directory's parent should be, so no directory can be made
  // below it and the settings write fails.
  orvel::testing::write_bytes(dir / "blocker", "x");
  {
    orvel::testing::ScopedEnv elsewhere{"ORVEL_DATA_DIR", (dir / "blocker" / "data").string()};
    app.settings_dirty = true;
    desktop.advance(11s);
    run_due();
    // The flag must survive the failure, since it is what makes a later save try again. Clearing
    // it before the write succeeded would lose the change without a second attempt.
    EXPECT_TRUE(app.settings_dirty);
    ASSERT_FALSE(errors().empty());
    EXPECT_TRUE(errors().back().starts_with("lưu settings thất bại")) << errors().back();
  }
  // The earlier data directory is back once the scope ends. Eleven seconds pass the ten-second
  // limit, and the retry needs no new change to the settings.
  desktop.advance(11s);
  run_due();
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json"));
}

TEST_F(Tick, NoSnapshotBeforeReadyAndCounterChangesPushAtMostOnceASecond) {
  const uint64_t tab = open_with_view("https://a.vn/");
  desktop.clear_journal();
  // A shell that is not ready gets no state, and the dirty flag stays up, so the first pass after
  // it becomes ready sends the snapshot that was held back.
  app.win.shell_ready = false;
  app.win.state_dirty = true;
  run_due();
  desktop.advance(600ms);
  run();
  EXPECT_EQ(snapshots(), 0u);
  EXPECT_TRUE(app.win.state_dirty);

  app.win.shell_ready = true;
  run();
  EXPECT_EQ(snapshots(), 1u);
  EXPECT_FALSE(app.win.state_dirty);
  const Instant pushed = desktop.now();

  // Counters alone within the second: the push waits for it.
  ViewState& counters = *app.win.views.at(tab).state;
  // These changes raise only the counters and leave state_dirty down, so they take the limited
  // path: their snapshot waits until one second after the last push.
  page(tab).block_requests(3);
  counters.cookies_blocked = 1;
  app.content->counters_changed = true;
  app.content->https_upgrades = 4;
  desktop.advance(300ms);
  run();
  EXPECT_EQ(snapshots(), 1u);
  EXPECT_LE(app.win.deadline, pushed + 1s);
  // The totals are brought up to date in this pass even though the snapshot waits. The pending
  // HTTPS upgrades are moved into the stats and set to 0, so the next pass cannot add the same
  // four again.
  EXPECT_EQ(app.stats.total_blocked, 3u);
  EXPECT_EQ(app.stats.today_cookies_blocked, 1u);
  EXPECT_EQ(app.stats.total_https_upgrades, 4u);
  EXPECT_EQ(app.content->https_upgrades, 0u);
  EXPECT_FALSE(app.content->counters_changed);
  EXPECT_EQ(tabs::tab_by_id(app.win.tabs, tab)->blocked, 3u);

  // 300 ms and 700 ms make exactly one second since the push, and here the limit itself is enough.
  desktop.advance(700ms);
  run();
  EXPECT_EQ(snapshots(), 2u);

  // A new page counts from 0: what it blocked is all new.
  page(tab).commit("https://a.vn/2");
  // The page's count goes from 3 down to 2 across the commit. Taking the plain difference would
  // give -1, while the totals must grow by 2, from 3 to 5.
  page(tab).block_requests(2);
  desktop.advance(1s);
  run();
  EXPECT_EQ(app.stats.total_blocked, 5u);
  EXPECT_EQ(app.stats.today_blocked, 5u);
  EXPECT_EQ(snapshots(), 3u);

  // Nothing new: no snapshot.
  app.content->counters_changed = true;
  desktop.advance(1s);
  run();
  EXPECT_EQ(snapshots(), 3u);
}

// Each page shows what it blocked itself, and the totals take every
// request once, however the pages' counts compare between two passes.
TEST_F(Tick, EachPageCountsItsOwnBlockedRequestsAndTheTotalsTakeEachOnce) {
  const uint64_t tab = open_with_view("https://a.vn/");
  const uint64_t other = open_with_view("https://b.vn/");
  // Epoch milliseconds divided by the 86'400'000 in a day give the day number. Today's count is
  // compared with the overall total after each step, which works only while both cover the same
  // day.
  app.stats.day = static_cast<uint64_t>(log::epoch_ms_now()) / 86'400'000;
  const auto shown = [&](uint64_t id) { return tabs::tab_by_id(app.win.tabs, id)->blocked; };
  struct Step {
    std::string what;
    std::function<void()> act;
    uint32_t tab_shows, other_shows;
    uint64_t total;
  };
  // The steps build on each other, so their order matters: each total includes the ones before. In
  // the second step the new page blocks 1 + 2 = 3, the same number as the old page, so comparing
  // counts alone would find nothing new, yet the total must go from 3 to 6.
  const std::vector<Step> steps = {
      {"a page blocks 3", [&] { page(tab).block_requests(3); }, 3, 0, 3},
      {"reloaded, it blocks as many again before the next pass",
       [&] {
         page(tab).commit("https://a.vn/");
         page(tab).block_requests(1);
         page(tab).block_requests(2);
       },
       3, 0, 6},
      {"the other tab's page counts on its own", [&] { page(other).block_requests(5); }, 3, 5, 11},
      {"a page that blocks nothing shows nothing", [&] { page(tab).commit("https://a.vn/x"); }, 0, 5, 11},
      {"the browser's page for a failed load starts again too",
       [&] { (void)page(other).fail_load("https://b.vn/y", net::NetError::Refused); }, 0, 0, 11},
      {"a refused pop-up counts once", [&] { notify_popup_blocked(app, tab, "https://ads.vn/", "quảng cáo"); }, 1, 0,
       12},
      {"and the page's requests beside it", [&] { page(tab).block_requests(4); }, 5, 0, 16},
  };
  for (const Step& step : steps) {
    step.act();
    run();
    EXPECT_EQ(shown(tab), step.tab_shows) << step.what;
    EXPECT_EQ(shown(other), step.other_shows) << step.what;
    EXPECT_EQ(app.stats.total_blocked, step.total) << step.what;
    EXPECT_EQ(app.stats.today_blocked, step.total) << step.what;
    EXPECT_FALSE(app.content->counters_changed) << step.what;
  }
}

TEST_F(Tick, TheSnapshotShowsTheBookmarksOfTheActiveTabsProfile) {
  // With no data key set, the bookmarks file can be given as plain JSON. The active tab has the
  // same URL as the stored bookmark, which is why the snapshot calls the page bookmarked.
  orvel::testing::use_data_key(std::nullopt);
  orvel::testing::write_bytes(dir / "Profiles" / "default" / "bookmarks.json",
                              R"({"items":[{"id":1,"title":"A","url":"https://a.vn/"}],"nextId":2})");
  app.settings.show_bookmarks_bar = true;
  open_with_view("https://a.vn/");
  desktop.clear_journal();
  app.win.state_dirty = true;
  run_due();
  const std::vector<std::string> sent = ops("view shell");
  ASSERT_EQ(snapshots(), 1u);
  const auto state = std::find_if(sent.begin(), sent.end(), [](const std::string& op) {
    return op.find(R"("type":"state")") != std::string::npos;
  });
  EXPECT_NE(state->find(R"("bookmarked":true)"), std::string::npos);
  // The stored item has neither a date nor children, and the snapshot fills them in as 0 and an
  // empty list.
  EXPECT_NE(state->find(R"("bookmarksBar":[{"added":0,"children":[],"id":1,"title":"A","url":"https://a.vn/"}])"),
            std::string::npos);
}

TEST_F(Tick, EveryWindowGetsItsSnapshotAndItsPendingClose) {
  app.windows.push_back(make_window(1, WindowKind::Normal));
  // The second window still gets its snapshot with a deadline an hour away, so pushing state must
  // not depend on the window being due.
  app.windows.back().deadline = desktop.now() + 1h;  // its own duties are not due
  app.win.state_dirty = true;
  app.close_pending = true;
  run_due();
  EXPECT_EQ(snapshots("view shell"), 1u);
  EXPECT_EQ(snapshots("view shell-1"), 1u);
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_window 0"});
  EXPECT_FALSE(app.close_pending);
  // The pass visits the other window as well, and must leave the same window active as before it
  // began.
  EXPECT_EQ(app.win.id, 0u);
}

TEST_F(Tick, APopupClosesWhenAnotherApplicationTookTheFocus) {
  struct Case {
    const char* name;
    WindowKind::Kind kind;
    bool key_again;
    bool closed;
  };
  const Case cases[] = {
      {"another application", WindowKind::Normal, false, true},
      {"key again in time", WindowKind::Normal, true, false},
      {"peek window: checks again", WindowKind::Peek, false, false},
  };
  const std::string closing = "đóng popup menu: ứng dụng khác được kích hoạt";
  for (const Case& c : cases) {
    const size_t before = count(infos(), closing);
    app.win.kind.kind = c.kind;
    // A popup is open while the window is no longer the key window. on_window_timer() then arms a
    // check for later instead of closing the popup at once, which gives the focus time to return.
    app.win.popup = PopupState{.kind = "menu", .shown_at = std::nullopt};
    native().set(platform::Window::Key, false);
    on_window_timer(app);
    // Stops one millisecond short of the check, at 220 ms for a normal window and 150 ms for a
    // peek window. The popup must still be open there, although the window has already lost the
    // keyboard.
    desktop.advance(c.kind == WindowKind::Peek ? 149ms : 219ms);
    run();
    EXPECT_TRUE(app.win.popup.has_value()) << c.name;
    desktop.advance(1ms);
    native().set(platform::Window::Key, c.key_again);
    run();
    EXPECT_EQ(!app.win.popup, c.closed) << c.name;
    EXPECT_EQ(count(infos(), closing) - before, c.closed ? 1u : 0u) << c.name;
    if (c.kind == WindowKind::Peek) {
      // A peek window keeps its popup and arms the same check again, so the deadline stays at the
      // short 120 ms wait. The other kinds check once and clear the timer, whatever the outcome.
      EXPECT_EQ(app.win.window_timer, desktop.now() + 150ms);
      EXPECT_EQ(deadline_ms(), 120);
    } else {
      EXPECT_FALSE(app.win.window_timer) << c.name;
    }
    app.win.window_timer.reset();
    desktop.advance(1s);
  }
}

TEST_F(Tick, AClickOutsideTheContextMenuClosesItOnceAQuarterSecondPassed) {
  app.win.popup_window =
      desktop.create_window({.kind = platform::WindowSpec::Child, .owner = app.win.window.get()}).value();
  // The frame is x, y, width and height, so it spans x from 100 to 299 and y from 100 to 399. A
  // cursor at x = 300 or y = 400 is already outside, while (299, 399) is the last pixel inside.
  app.win.popup_window->set_frame_px({100, 100, 200, 300});
  struct Case {
    const char* name;
    platform::PointPx cursor;
    uint32_t buttons;
    std::chrono::milliseconds after;
    bool closed;
  };
  const Case cases[] = {
      {"right button outside", {300, 150}, 0b010, 250ms, true},
      {"middle button below", {150, 400}, 0b100, 400ms, true},
      {"too soon", {300, 150}, 0b001, 249ms, false},
      {"no button", {300, 150}, 0, 400ms, false},
      {"inside", {299, 399}, 0b001, 400ms, false},
  };
  const std::string closing = "đóng popup context: bấm ra ngoài menu chuột phải";
  for (const Case& c : cases) {
    const size_t before = count(infos(), closing);
    app.win.popup = PopupState{.kind = "context", .shown_at = std::nullopt};
    // The mark's opening time starts the quarter second: a button pressed at 249 ms is ignored, at
    // 250 ms it counts. This keeps the press that opened the menu from closing it as well.
    app.tick.context_menu = ContextMenuMark{.window = app.win.id, .opened = desktop.now()};
    desktop.advance(c.after);
    desktop.set_cursor(c.cursor);
    desktop.set_pressed_buttons(c.buttons);
    run();
    EXPECT_EQ(!app.win.popup, c.closed) << c.name;
    EXPECT_EQ(count(infos(), closing) - before, c.closed ? 1u : 0u) << c.name;
    // While a context menu is marked the window wakes at least every 50 ms, because the buttons
    // are only seen by polling them in a pass.
    EXPECT_LE(deadline_ms(), 50) << c.name;
  }
  // The menu is forgotten once its popup is gone.
  app.win.popup.reset();
  run();
  EXPECT_FALSE(app.tick.context_menu);
}

TEST_F(Tick, IdleTabsSleepUnlessPinnedAudibleOrActive) {
  app.settings.sleep_after_minutes = 1;
  // Two minutes ago against a limit of one. Tab activity is kept in wall-clock milliseconds, while
  // the interval between sleep checks follows the desktop's clock, so the test sets each of them
  // separately.
  const int64_t long_ago = log::epoch_ms_now() - 120'000;
  const uint64_t active = open_with_view("https://a.vn/");
  const uint64_t idle = open_with_view("https://b.vn/");
  const uint64_t pinned = open_with_view("https://c.vn/");
  const uint64_t audible = open_with_view("https://d.vn/");
  const uint64_t recent = open_with_view("https://e.vn/");
  // The active tab is made just as old as the idle one. It can stay awake only because it is
  // active, not because it was used recently.
  tabs::mark_tab_active(app.win.tabs, active, long_ago);
  for (tabs::Tab& t : app.win.tabs.tabs)
    if (t.id != recent) t.last_active = long_ago;
  tabs::tab_by_id(app.win.tabs, pinned)->pinned = true;
  tabs::tab_by_id(app.win.tabs, audible)->audible = true;

  // A window in the background gets its own pass.
  app.windows.push_back(make_window(1, WindowKind::Normal));
  switch_to_window(app, 1);
  tabs::mark_tab_active(app.win.tabs, open_with_view("https://f.vn/"), long_ago);
  const uint64_t parked = open_with_view("https://g.vn/");
  tabs::tab_by_id(app.win.tabs, parked)->last_active = long_ago;
  // Each window has its own time for the sleep check. The new window's is set to now, so that its
  // check falls due together with the first window's.
  app.win.sleep_checked_at = desktop.now();
  switch_to_window(app, 0);

  desktop.advance(60s);
  run_due();
  EXPECT_FALSE(tabs::tab_by_id(app.win.tabs, idle)->sleeping);  // exactly 60 s: no pass yet

  desktop.advance(1ns);
  // app.windows holds the windows that are not active, so the first entry is window 1 after the
  // switch back. Its deadline must be reached too, or its idle tab would not be looked at.
  app.windows.at(0).deadline = desktop.now();
  run_due();
  for (uint64_t id : {active, pinned, audible, recent}) {
    EXPECT_FALSE(tabs::tab_by_id(app.win.tabs, id)->sleeping) << id;
    EXPECT_TRUE(app.win.views.contains(id)) << id;
  }
  EXPECT_TRUE(tabs::tab_by_id(app.win.tabs, idle)->sleeping);
  EXPECT_FALSE(app.win.views.contains(idle));
  const WindowRecord* other = window_record(app, 1);
  EXPECT_TRUE(tabs::tab_by_id(other->tabs, parked)->sleeping);
}

TEST_F(Tick, RunStateMarksExpireAndTheUncleanCountResetsAfterAMinute) {
  const auto file = dir / "run-state.json";
  runstate::RunState state;
  state.running = true;
  state.unclean = 2;
  runstate::write_run_state(file, state);
  // The mark is written to the file at once, so it is on disk while the work is under way. It
  // expires at exactly 2500 ms, and clearing it must keep the other fields, such as the count of
  // 2.
  mark_doing(app, "capture", 2500);
  EXPECT_EQ(runstate::read_run_state(file).risk, "capture");
  desktop.advance(2500ms);
  run_due();
  EXPECT_EQ(app.risk_label, "");
  EXPECT_FALSE(app.risk_deadline);
  EXPECT_EQ(runstate::read_run_state(file).risk, "");
  EXPECT_EQ(runstate::read_run_state(file).unclean, 2u);

  // Brings the time since the start to exactly 60 s, which does not yet reset the count. One
  // nanosecond more does.
  desktop.advance(60s - 2500ms);
  run_due();
  EXPECT_EQ(runstate::read_run_state(file).unclean, 2u);
  desktop.advance(1ns);
  run_due();
  EXPECT_EQ(runstate::read_run_state(file).unclean, 0u);
}

TEST_F(Tick, HistoryRoundsComeOnlyAfterMoreThanTwentySeconds) {
  size_t rounds = 0;
  services.on_flush = [&] { ++rounds; };
  desktop.advance(20s);
  run_due();
  EXPECT_EQ(rounds, 0u);
  desktop.advance(1ns);
  run_due();
  EXPECT_EQ(rounds, 1u);
  // The next round counts from this one.
  desktop.advance(20s);
  run_due();
  EXPECT_EQ(rounds, 1u);
  desktop.advance(1ms);
  run_due();
  EXPECT_EQ(rounds, 2u);
}

// A round's copy and write go on in the passes after it, a slice each.
TEST_F(Tick, PassesBetweenHistoryRoundsContinueTheFlushUnderWay) {
  // Takes the recorded calls and empties the list, so each check sees only the calls of the pass
  // before it.
  const auto history_calls = [&] { return std::exchange(services.history_calls, {}); };
  desktop.advance(20s + 1ns);
  run_due();
  EXPECT_EQ(history_calls(), std::vector<std::string>{"flush_history"});
  for (int pass = 0; pass < 3; ++pass) {
    desktop.advance(500ms);
    run_due();
    EXPECT_EQ(history_calls(), std::vector<std::string>{"continue_history_flush"});
  }
}

TEST_F(Tick, ASlowPassIsReported) {
  // The clock jumps 300 ms while the flush runs, so the pass seems to have taken that long without
  // the test having to wait.
  services.on_flush = [this] { desktop.advance(300ms); };
  desktop.advance(20s + 1ns);
  run_due();
  EXPECT_TRUE(logged(logs.messages(log::Level::Warn), "Orvel bận 300 ms: việc định kỳ: tick"));
}

TEST_F(Tick, ADraggedWindowDropsOnceTheLeftButtonIsUp) {
  // The value is the id of the dragged window, and 0 is a real window here. No drag is an empty
  // optional, so the checks must ask whether it has a value and not whether it is zero.
  app.window_drag = 0;
  desktop.set_pressed_buttons(0b001);
  run_due();
  EXPECT_EQ(deadline_ms(), 60);
  EXPECT_TRUE(app.window_drag);
  desktop.set_pressed_buttons(0);
  // The deadline is still 60 ms away, yet the drop happens, so the button is looked at in passes
  // that come early too.
  run();
  EXPECT_FALSE(app.window_drag);
  EXPECT_EQ(services.calls, std::vector<std::string>{"drop 0"});
}

TEST_F(Tick, AClosedPopupOnScreenFadesOutUnlessThereIsNothingToFade) {
  platform::HeadlessWindow& popup = add_popup_layer();
  const std::string leave = "evaluate window.__popupLeave && window.__popupLeave();";
  const std::string clear = "evaluate window.__popupClear && window.__popupClear();";
  struct Case {
    const char* name;
    std::string kind;
    bool motion, shown, focus, quitting;
    bool fades;
  };
  // A fade needs motion on, a popup that was placed on screen, a kind other than suggestions, and
  // an app that is not quitting. Each case without a fade lacks one of these, and its window must
  // be hidden before close_popup() returns.
  const Case cases[] = {
      {"shown menu, motion on", "menu", true, true, false, false, true},
      {"shown context menu, motion on", "context", true, true, false, false, true},
      {"suggestions", "suggest", true, true, false, false, false},
      {"motion off", "menu", false, true, false, false, false},
      {"never shown", "preview", true, false, false, false, false},
      {"quitting", "menu", true, true, false, true, false},
      {"held the keyboard", "menu", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    app.settings.motion = c.motion;
    app.quit = c.quitting;
    open_popup(app, c.kind, {10, 10, 30, 30}, json::Value::object(), c.focus, "below");
    if (c.shown) place_popup(app, app.win.popup_seq, 200, 100);
    app.tick.context_menu = ContextMenuMark{.window = app.win.id, .opened = desktop.now()};
    const uint64_t seq = app.win.popup_seq;
    desktop.clear_journal();

    close_popup(app);
    // With or without a fade, the popup's state ends at once and the shell is told at once. Only
    // the window stays on screen for the animation.
    EXPECT_FALSE(app.win.popup) << c.name;
    EXPECT_EQ(app.win.popup_seq, seq + 1) << c.name;
    EXPECT_EQ(shell_messages(R"({"kind":")" + c.kind + R"(","type":"popupClosed"})"), 1u) << c.name;
    // Closing the context menu drops its mark. Closing any other kind leaves the mark for the tick
    // to clear.
    EXPECT_EQ(app.tick.context_menu.has_value(), c.kind != "context") << c.name;
    EXPECT_EQ(ops("view popup"), std::vector<std::string>{c.fades ? leave : clear}) << c.name;
    EXPECT_EQ(popup.is(platform::Window::Visible), c.fades) << c.name;
    if (c.fades) {
      EXPECT_EQ(app.win.popup_hide_at, desktop.now() + 140ms) << c.name;
      desktop.advance(139ms);
      run_due();
      EXPECT_TRUE(popup.is(platform::Window::Visible)) << c.name;
      // The pass at 139 ms set the deadline to the end of the fade, 1 ms ahead, so a plain run()
      // is enough. The page is cleared as the window is hidden, and the shell must not be told a
      // second time.
      desktop.advance(1ms);
      run();
      EXPECT_FALSE(popup.is(platform::Window::Visible)) << c.name;
      EXPECT_EQ(ops("view popup"), (std::vector<std::string>{leave, clear})) << c.name;
      EXPECT_EQ(shell_messages("popupClosed"), 1u) << c.name;
    }
    EXPECT_FALSE(app.win.popup_hide_at) << c.name;
    EXPECT_FALSE(popup.attached()) << c.name;
    // X11 hands the keyboard of an unmapped window to no one.
    EXPECT_EQ(count(ops("window " + std::to_string(app.win.window->id())), "bring_to_front"), c.focus ? 1u : 0u)
        << c.name;
    desktop.advance(1s);
  }
}

TEST_F(Tick, APopupOpenedDuringTheFadeStaysOnScreen) {
  add_popup_layer();
  open_popup(app, "menu", {10, 10, 30, 30}, json::Value::object(), false, "below");
  place_popup(app, app.win.popup_seq, 200, 100);
  close_popup(app);
  desktop.advance(100ms);
  // The second popup opens 100 ms into the 140 ms fade and uses the same window. Opening it must
  // cancel the pending hide, or the pass at 140 ms would hide and clear the new popup.
  open_popup(app, "profiles", {10, 10, 30, 30}, json::Value::object(), false, "below");
  desktop.clear_journal();
  desktop.advance(40ms);
  run_due();
  desktop.advance(500ms);
  run_due();
  EXPECT_TRUE(app.win.popup);
  EXPECT_TRUE(app.win.popup_window->is(platform::Window::Visible));
  EXPECT_TRUE(ops("view popup").empty());
}

}  // namespace
}  // namespace orvel::win::testing
