// Crashed and hung tabs in the browser's windows: the views of the
// headless double crash and answer probes, the events reach the browser's
// own handlers through the event handler's window routing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "win/tasks/hang_watch.h"
#include "win/tasks/tab_health.h"
#include "win/tasks/task_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

class TabHealth : public TaskWindow {
 protected:
  void crash(uint64_t tab) {
    ASSERT_NE(view_of(tab), nullptr) << tab;
    view_of(tab)->crash();
    settle();
  }
  size_t crash_times(uint64_t tab) const {
    const auto found = app.tasks.crashes.crash_times.find(tab);
    return found == app.tasks.crashes.crash_times.end() ? 0 : found->second.size();
  }
  static std::string gave_up(uint64_t tab) {
    return "tab " + std::to_string(tab) + " hỏng 3 lần trong một phút: không tự tải lại nữa";
  }
  static std::string ended(uint64_t tab) { return "tiến trình trang của tab " + std::to_string(tab) + " đã dừng"; }
  size_t hung_notices() const { return shell_messages("\"type\":\"tabHung\""); }
};

TEST_F(TabHealth, TheActiveTabReloadsTwiceAndTheThirdCrashOfAMinuteLeavesItCrashed) {
  const uint64_t other = open("https://b.test/");
  const uint64_t tab = open("https://a.test/");
  crash(tab);
  EXPECT_EQ(reloads(tab), 1u);
  EXPECT_TRUE(this->tab(tab).crashed);
  EXPECT_TRUE(this->tab(tab).loading);
  desktop.advance(30s);
  crash(tab);
  EXPECT_EQ(reloads(tab), 2u);
  desktop.advance(29s);
  crash(tab);
  EXPECT_EQ(reloads(tab), 2u);
  EXPECT_TRUE(this->tab(tab).crashed);
  EXPECT_FALSE(this->tab(tab).loading);
  EXPECT_EQ(warnings(), (std::vector<std::string>{ended(tab), ended(tab), ended(tab), gave_up(tab)}));

  // Nothing reloads it by itself; going back to it does.
  desktop.advance(10s);
  EXPECT_EQ(settle(), 0u);
  EXPECT_EQ(reloads(tab), 2u);
  activate_tab(app, other);
  activate_tab(app, tab);
  EXPECT_EQ(reloads(tab), 3u);
  // The next load clears the mark.
  deliver(AppEvent::NavStarting{.url = "https://a.test/", .tab = tab});
  EXPECT_FALSE(this->tab(tab).crashed);
}

TEST_F(TabHealth, CrashesMoreThanAMinuteApartAlwaysReload) {
  const uint64_t tab = open("https://a.test/");
  for (size_t i = 1; i <= 5; ++i) {
    crash(tab);
    EXPECT_EQ(reloads(tab), i);
    desktop.advance(61s);
  }
  EXPECT_EQ(crash_times(tab), 1u);  // each crash drops the ones a minute old
}

TEST_F(TabHealth, ABackgroundTabWaitsToBeActivated) {
  const uint64_t back = open("https://b.test/");
  const uint64_t front = open("https://a.test/");
  tabs::tab_by_id(app.win.tabs, back)->audible = true;
  crash(back);
  EXPECT_EQ(reloads(back), 0u);
  EXPECT_TRUE(tab(back).crashed);
  EXPECT_FALSE(tab(back).audible);
  EXPECT_EQ(crash_times(back), 1u);
  command(ipc::cmd::ActivateTab{.id = back, .replaceBlank = std::nullopt});
  EXPECT_EQ(reloads(back), 1u);
  EXPECT_EQ(reloads(front), 0u);
}

TEST_F(TabHealth, ATabOfAnotherWindowCrashesThere) {
  open("https://a.test/");
  park_window(1);
  const uint64_t there = open_in(1, "https://c.test/");
  crash(there);
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_TRUE(tab(there).crashed);
  EXPECT_EQ(reloads(there), 1u);  // the active tab of its own window
}

TEST_F(TabHealth, ACrashTheWatchdogAnnouncedCountsForNothingForThirtySeconds) {
  struct Case {
    std::chrono::seconds after;
    bool reloads;
    size_t counted;
  };
  const Case cases[] = {{0s, false, 0}, {29s, false, 0}, {30s, true, 1}};
  for (const Case& c : cases) {
    const uint64_t tab = open("https://a.test/");
    const uint64_t shared = open("https://b.test/");
    activate_tab(app, tab);
    app.tasks.tab_renderer = {{tab, 4242}, {shared, 4242}, {shared + 1000, 7}};
    const size_t notices = hung_notices();
    deliver(AppEvent::WatchdogActed{.pid = 4242});
    EXPECT_EQ(warnings().back(), "bộ canh chừng đã dừng tiến trình trang 4242 (tab: [" + std::to_string(tab) + ", " +
                                     std::to_string(shared) + "]) vì cửa sổ bị đứng");
    // The chrome page shows that the browser stopped its active tab.
    EXPECT_EQ(hung_notices(), notices + 1);
    EXPECT_EQ(shell_messages("\"stoppedByOrvel\":true"), notices + 1);
    desktop.advance(c.after);
    crash(tab);
    EXPECT_EQ(reloads(tab), c.reloads ? 1u : 0u) << c.after.count();
    EXPECT_EQ(crash_times(tab), c.counted) << c.after.count();
    EXPECT_TRUE(this->tab(tab).crashed) << c.after.count();
  }
}

TEST_F(TabHealth, AClosedTabLeavesNoRecord) {
  const uint64_t tab = open("https://a.test/");
  open("https://b.test/");
  crash(tab);  // the background tab's crash counts
  ASSERT_EQ(crash_times(tab), 1u);
  const Instant now = app.platform.now();
  app.tasks.tab_renderer[tab] = 9;
  app.tasks.queued_stops[tab] = {.reload = true, .queued = now};
  app.tasks.hung_notices[tab] = now;
  expect_exit(app.tasks.crashes, tab, true, now);
  command(ipc::cmd::CloseTab{.id = tab});
  EXPECT_FALSE(app.tasks.tab_renderer.contains(tab));
  EXPECT_FALSE(app.tasks.queued_stops.contains(tab));
  EXPECT_FALSE(app.tasks.hung_notices.contains(tab));
  EXPECT_FALSE(app.tasks.crashes.expected_exits.contains(tab));
  EXPECT_FALSE(app.tasks.crashes.crash_times.contains(tab));
}

TEST_F(TabHealth, AHungActiveTabIsNoticedOnceInNinetySeconds) {
  const uint64_t tab = open("https://a.test/");
  const std::string hung = "tab " + std::to_string(tab) + " không phản hồi";
  const std::string back = "tab " + std::to_string(tab) + " đã phản hồi trở lại";

  deliver(AppEvent::Unresponsive{.tab = tab});
  EXPECT_TRUE(this->tab(tab).unresponsive);
  EXPECT_EQ(warnings(), std::vector<std::string>{hung});
  EXPECT_EQ(hung_notices(), 1u);
  EXPECT_EQ(drop_measurements(), 1u);  // figures for the task manager
  desktop.advance(30s);
  deliver(AppEvent::Unresponsive{.tab = tab});  // already marked
  EXPECT_EQ(hung_notices(), 1u);
  EXPECT_EQ(warnings().size(), 1u);

  // What the page's answer posted clears the mark.
  const auto back_again = [&](size_t times) {
    settle();
    EXPECT_FALSE(this->tab(tab).unresponsive);
    EXPECT_EQ(info_count(back), times);
  };
  view_of(tab)->complete_pending("1");  // the probe
  back_again(1);

  desktop.advance(30s);  // 60 s after the notice
  deliver(AppEvent::Unresponsive{.tab = tab});
  EXPECT_EQ(hung_notices(), 1u);
  view_of(tab)->page_message(R"({"t":"dismiss"})", true);  // any message of its own
  back_again(2);

  desktop.advance(30s);  // 90 s after the notice
  deliver(AppEvent::Unresponsive{.tab = tab});
  EXPECT_EQ(hung_notices(), 2u);
  EXPECT_EQ(warnings(), (std::vector<std::string>{hung, hung, hung}));
}

TEST_F(TabHealth, ASleepingOrCrashedTabIsNeverMarkedHung) {
  const uint64_t asleep = add_tab("https://b.test/");
  tabs::tab_by_id(app.win.tabs, asleep)->sleeping = true;
  const uint64_t crashed = open("https://a.test/");
  tabs::tab_by_id(app.win.tabs, crashed)->crashed = true;
  for (uint64_t tab : {asleep, crashed}) {
    deliver(AppEvent::Unresponsive{.tab = tab});
    EXPECT_FALSE(this->tab(tab).unresponsive) << tab;
  }
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(hung_notices(), 0u);
  EXPECT_EQ(drop_measurements(), 0u);
}

TEST_F(TabHealth, AHungBackgroundTabIsMarkedWithoutANotice) {
  const uint64_t back = open("https://b.test/");
  open("https://a.test/");
  const uint64_t page = open("orvel://localhost/tasks");
  activate_tab(app, back);
  activate_tab(app, page);
  settle();
  const size_t before = tasks_messages(page).size();
  deliver(AppEvent::Unresponsive{.tab = back});
  EXPECT_TRUE(tab(back).unresponsive);
  EXPECT_EQ(hung_notices(), 0u);
  // The task manager shows it at once.
  const auto messages = tasks_messages(page);
  ASSERT_EQ(messages.size(), before + 1);
  for (const auto& row : messages.back()["rows"])
    EXPECT_EQ(row["status"], row["tabs"][0] == back ? "unresponsive" : "") << row;
}

// --- the watch that finds hung pages

class HangWatch : public TabHealth {
 protected:
  HangWatch() { app.tasks.hangs.watching = true; }
  void watch() {
    watch_page_hangs(app);
    settle();
  }
  // The page of `tab` answers every question it was asked.
  void answer(uint64_t tab) {
    view_of(tab)->complete_pending("1");
    settle();
  }
  size_t asked(uint64_t tab) const { return view_of(tab)->pending_scripts(); }
  // The page of `tab` did something of its own just now.
  void lively(uint64_t tab) { page_showed_life(app.tasks.hangs, tab, desktop.now()); }
  static std::string hung(uint64_t tab) { return "tab " + std::to_string(tab) + " không phản hồi"; }
  static std::string back(uint64_t tab) { return "tab " + std::to_string(tab) + " đã phản hồi trở lại"; }
};

TEST_F(HangWatch, APageLeavingAQuestionFiveSecondsUnansweredIsHungUntilItAnswers) {
  const uint64_t asleep = add_tab("https://s.test/");
  tabs::tab_by_id(app.win.tabs, asleep)->sleeping = true;
  const uint64_t crashed = open("https://c.test/");
  tabs::tab_by_id(app.win.tabs, crashed)->crashed = true;
  const uint64_t background = open("https://b.test/");
  const uint64_t front = open("https://a.test/");
  lively(background);
  lively(front);

  watch();
  EXPECT_EQ(asked(front), 1u);
  EXPECT_EQ(asked(background), 1u);
  EXPECT_EQ(asked(crashed), 0u);  // no page to ask
  EXPECT_EQ(view_of(asleep), nullptr);
  answer(background);

  // A live page is asked again 2 s after its last question; one whose
  // question still waits is not asked again.
  desktop.advance(1900ms);
  watch();
  EXPECT_EQ(asked(background), 0u);
  desktop.advance(100ms);
  watch();
  EXPECT_EQ(asked(background), 1u);
  EXPECT_EQ(asked(front), 1u);
  answer(background);

  desktop.advance(2900ms);  // 4.9 s
  watch();
  EXPECT_FALSE(tab(front).unresponsive);
  desktop.advance(100ms);  // 5 s without an answer
  watch();
  EXPECT_TRUE(tab(front).unresponsive);
  EXPECT_EQ(hung_notices(), 1u);
  EXPECT_EQ(warnings(), std::vector<std::string>{hung(front)});
  // Told once: later passes report nothing more of it. The background
  // page, asked again in the pass that found the first one hung, leaves
  // that question unanswered too: it is marked without a notice.
  EXPECT_EQ(asked(background), 1u);
  desktop.advance(10s);
  watch();
  EXPECT_TRUE(tab(background).unresponsive);
  EXPECT_EQ(hung_notices(), 1u);
  EXPECT_EQ(warnings(), (std::vector<std::string>{hung(front), hung(background)}));
  desktop.advance(10s);
  watch();
  EXPECT_EQ(warnings().size(), 2u);

  // The answer that comes at last clears the mark, and the asking goes on.
  answer(front);
  EXPECT_FALSE(tab(front).unresponsive);
  EXPECT_EQ(info_count(back(front)), 1u);
  desktop.advance(2s);
  watch();
  EXPECT_EQ(asked(front), 1u);
}

TEST_F(HangWatch, TheEnginesOwnJudgementMarksAndClearsAndAnEndedPageIsNotAsked) {
  const uint64_t tab = open("https://a.test/");
  view_of(tab)->set_responsive(false);
  settle();
  EXPECT_TRUE(this->tab(tab).unresponsive);
  EXPECT_EQ(hung_notices(), 1u);
  drop_measurements();
  view_of(tab)->set_responsive(true);
  settle();
  EXPECT_FALSE(this->tab(tab).unresponsive);
  EXPECT_EQ(info_count(back(tab)), 1u);

  // A page whose process ended is not asked until it loads again, and the
  // question it left counts for nothing.
  watch();
  crash(tab);
  view_of(tab)->complete_pending("");
  settle();
  EXPECT_FALSE(app.tasks.hangs.probes.contains(tab));
  desktop.advance(10s);
  watch();
  EXPECT_FALSE(this->tab(tab).unresponsive);
  EXPECT_EQ(asked(tab), 0u);
}

// The window sleeps between its passes: the watch says when it next has
// something to do, and an answer brings the next question forward.
TEST_F(HangWatch, TheWindowWakesWhenAPageIsNextToBeAskedOrFoundHung) {
  const uint64_t tab = open("https://a.test/");
  lively(tab);
  const Instant asked_at = desktop.now();
  const auto next_due = [&] {
    NextDue due(desktop.now(), desktop.now() + 1h);
    offer_hang_watch_due(app, due);
    return due.next();
  };
  watch();
  EXPECT_EQ(next_due(), asked_at + 5s);  // unanswered: found hung then
  app.win.deadline = asked_at + 5s;
  desktop.advance(300ms);
  answer(tab);
  EXPECT_EQ(app.win.deadline, asked_at + 2s);  // answered: asked again then
  EXPECT_EQ(next_due(), asked_at + 2s);

  // Hung and reported, the page waits on nothing until it answers.
  desktop.advance(1700ms);
  watch();
  desktop.advance(5s);
  watch();
  EXPECT_TRUE(this->tab(tab).unresponsive);
  EXPECT_EQ(next_due(), desktop.now() + 1h);
}

// A page that has done nothing of its own for thirty seconds is asked every
// thirty seconds; a message or a load of its own brings the questions back
// to every two seconds, and so does its answer after a hang.
TEST_F(HangWatch, AQuietPageIsAskedLessOftenUntilItShowsLifeAgain) {
  const uint64_t tab = open("https://a.test/");
  lively(tab);
  const auto asked_after = [&](std::chrono::milliseconds wait) {
    desktop.advance(wait);
    watch();
    const size_t n = asked(tab);
    answer(tab);
    return n;
  };
  EXPECT_EQ(asked_after(0ms), 1u);
  // Lively: every 2 s, for 30 s after its sign of life.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(asked_after(2s), 1u) << i;
  EXPECT_EQ(asked_after(2s), 0u);  // quiet now: 30 s since its sign of life
  EXPECT_EQ(asked_after(25s), 0u);
  EXPECT_EQ(asked_after(3s), 1u);  // 30 s after its last question
  EXPECT_EQ(asked_after(2s), 0u);

  // A message of its own: asked again 2 s after the last question.
  view_of(tab)->page_message(R"({"t":"dismiss"})", true);
  settle();
  EXPECT_EQ(asked_after(0ms), 1u);
  EXPECT_EQ(asked_after(2s), 1u);

  // A hang that ends: watched closely again.
  desktop.advance(30s);
  watch();
  desktop.advance(5s);
  watch();
  EXPECT_TRUE(this->tab(tab).unresponsive);
  answer(tab);
  EXPECT_FALSE(this->tab(tab).unresponsive);
  EXPECT_EQ(asked_after(2s), 1u);
}

TEST_F(HangWatch, NothingIsAskedUntilStartUpTurnsTheWatchOn) {
  app.tasks.hangs.watching = false;
  const uint64_t tab = open("https://a.test/");
  for (int i = 0; i < 3; ++i) {
    watch();
    desktop.advance(6s);
  }
  EXPECT_EQ(asked(tab), 0u);
  EXPECT_FALSE(this->tab(tab).unresponsive);
}

}  // namespace
}  // namespace orvel::win::testing
