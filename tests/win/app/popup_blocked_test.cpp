/*
 * Checks what a blocked pop-up window leaves behind: its address in the tab's list, the tab's and
 * the App's counters, a log line and, at times, a notice to the chrome page. The tests call
 * notify_popup_blocked directly, and the last one goes through the events service to the same
 * result. Counts kept per tab, per day and in total change together here, so the tests also check
 * that the tick's own counting does not add the window a second time.
 */
#include "win/app/popup_blocked.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "win/app/popup_layer.h"
#include "win/app/tab_fixture.h"
#include "win/mod/system_event_services.h"
#include "win/mod/tick_parts.h"

namespace orvel::win::testing {
namespace {

constexpr const char* kAd = "quảng cáo";

uint64_t today() {
  // A day is a whole number of 86,400,000 ms periods since the epoch, so today() - 1 is the day
  // before.
  return static_cast<uint64_t>(log::epoch_ms_now()) / 86'400'000;
}

// Two web tabs with their pages, "b" in front.
class PopupBlocked : public TabWindow {
 protected:
  uint64_t a = 0, b = 0;

  PopupBlocked() {
    a = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
    b = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, true);
    // With the current day set, a blocked window adds to today's counts instead of starting them
    // anew.
    app.stats.day = today();
    desktop.clear_journal();
    app.win.state_dirty = false;
  }

  size_t notices() const { return shell_messages("popupsBlocked"); }
  static std::string ad(int n) { return fmt::format("https://ads.example/{}", n); }
};

TEST_F(PopupBlocked, TheTabKeepsTheEightNewestAddressesEachOnce) {
  for (int n = 1; n <= 9; ++n) notify_popup_blocked(app, b, ad(n), kAd);
  // Nine addresses go in and the list holds eight, newest first, so ad(1) drops out.
  const std::vector<std::string> newest{ad(9), ad(8), ad(7), ad(6), ad(5), ad(4), ad(3), ad(2)};
  EXPECT_EQ(tab(b).popups, newest);

  // The same address again moves to the front.
  notify_popup_blocked(app, b, ad(5), kAd);
  const std::vector<std::string> moved{ad(5), ad(9), ad(8), ad(7), ad(6), ad(4), ad(3), ad(2)};
  EXPECT_EQ(tab(b).popups, moved);
  // The repeated address adds no entry but still counts: 9 + 1 = 10.
  EXPECT_EQ(tab(b).blocked, 10u);
  EXPECT_TRUE(tab(a).popups.empty());
  EXPECT_EQ(infos().back(), "chặn cửa sổ bật lên (quảng cáo)");
}

TEST_F(PopupBlocked, OnlyTheFirstBlockedWindowOfTheShownTabIsAnnounced) {
  notify_popup_blocked(app, b, ad(1), "bấm nhầm quảng cáo");
  EXPECT_EQ(notices(), 1u);
  EXPECT_EQ(shell_messages(R"({"reason":"bấm nhầm quảng cáo","type":"popupsBlocked"})"), 1u);
  EXPECT_TRUE(app.win.state_dirty);
  notify_popup_blocked(app, b, ad(2), kAd);
  // The shown tab has had its first block, so neither a new address nor a repeated one sends
  // another notice.
  notify_popup_blocked(app, b, ad(1), kAd);
  EXPECT_EQ(notices(), 1u);

  // A tab in the background, or one whose first block came while a popup
  // was open, is never announced.
  notify_popup_blocked(app, a, ad(1), kAd);
  EXPECT_EQ(notices(), 1u);
  const uint64_t c = open_tab(app, "https://c.example/", std::nullopt, false, std::nullopt, true);
  add_popup_layer();
  open_popup(app, "menu", {0, 0, 10, 10}, json::Value::object(), false, "below");
  notify_popup_blocked(app, c, ad(1), kAd);
  close_popup(app);
  // The popup is closed by now, yet this is the tab's second block, so the notice it missed is not
  // made up for.
  notify_popup_blocked(app, c, ad(2), kAd);
  EXPECT_EQ(notices(), 1u);
}

TEST_F(PopupBlocked, TheCountersSaturateAndTodayStartsAnew) {
  // The tab's counter is already at the largest uint32_t; one more must leave it there rather than
  // wrap to 0. The App's totals still rise, 40 to 41 and 7 to 8.
  tabs::tab_by_id(app.win.tabs, b)->blocked = std::numeric_limits<uint32_t>::max();
  app.stats = {.total_blocked = 40, .day = today(), .today_blocked = 7, .today_cookies_blocked = 3};
  notify_popup_blocked(app, b, ad(1), kAd);
  EXPECT_EQ(tab(b).blocked, std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(app.stats.total_blocked, 41u);
  EXPECT_EQ(app.stats.today_blocked, 8u);
  EXPECT_EQ(app.stats.today_cookies_blocked, 3u);

  // A day that has passed: today's counts start from this one.
  app.stats.day = today() - 1;
  // The total runs on across the change of day, 41 to 42, while today's blocked count restarts at
  // this one and the cookie count at 0.
  notify_popup_blocked(app, b, ad(2), kAd);
  EXPECT_EQ(app.stats.total_blocked, 42u);
  EXPECT_EQ(app.stats.day, today());
  EXPECT_EQ(app.stats.today_blocked, 1u);
  EXPECT_EQ(app.stats.today_cookies_blocked, 0u);
}

TEST_F(PopupBlocked, ATabOutsideTheWindowChangesNothingButTheLog) {
  const filters::PrivacyStats before = app.stats;
  // No tab has the id 999. The log line is written all the same, but there is no count, notice or
  // dirty mark.
  notify_popup_blocked(app, 999, ad(1), kAd);
  EXPECT_EQ(app.stats, before);
  EXPECT_FALSE(app.win.state_dirty);
  EXPECT_EQ(notices(), 0u);
  EXPECT_EQ(infos().back(), "chặn cửa sổ bật lên (quảng cáo)");
}

TEST_F(PopupBlocked, TheTicksCountOfThePageDoesNotCountTheWindowAgain) {
  // The page had blocked 50 requests, all counted already.
  app.win.views.at(b).state->blocked = 50;
  tabs::tab_by_id(app.win.tabs, b)->blocked = 50;
  notify_popup_blocked(app, b, ad(1), kAd);
  EXPECT_EQ(tab(b).blocked, 51u);
  // The page's own count is 50 and the tab's is now 51. The tick must neither add to the total of
  // 1 nor set the tab back to 50.
  count_privacy(app, true);
  EXPECT_EQ(app.stats.total_blocked, 1u);
  EXPECT_EQ(tab(b).blocked, 51u);
}

TEST_F(PopupBlocked, TheEventsServiceRecordsTheBlockedWindow) {
  SystemEventServices system;
  system.notify_popup_blocked(app, b, ad(1), kAd);
  EXPECT_EQ(tab(b).popups, std::vector<std::string>{ad(1)});
  EXPECT_EQ(notices(), 1u);
}

}  // namespace
}  // namespace orvel::win::testing
