// Daily time limits in the browser on the headless double: the count of the
// time on screen, the cover over every view of a site that ran out, the
// popup's choices and the settings page's commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../side/side_fixture.h"
#include "core/limits/local_date.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/limit_commands.h"
#include "win/cmd/set_setting.h"
#include "win/limits/limit_count.h"
#include "win/limits/limit_settings.h"
#include "win/limits/view_cover.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_events.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// The limit is set on this host alone, yet the tests expect m.a.example.com and a side app on the
// site to fall under it too.
constexpr const char* kSite = "a.example.com";

class Limits : public SideWindow {
 protected:
  // Read once per fixture, so set_used and used address the same day's entry.
  const std::string today = limits::local_date_text();

  Limits() {
    // 30 minutes are 1800 seconds, the allowance behind the figures 1799, 1800 and 2100 in the
    // tests below.
    app.settings.time_limits = {{kSite, 30}};
    // The count measures from here on the double's clock, so the first pass() sees just the time
    // it advanced itself.
    app.usage_tracker.last_count = desktop.now();
    // Time counts only while the window is the key one, so without this no pass() would add
    // anything.
    native().set(platform::Window::Key, true);
  }

  // Looked up anew on each call, so it follows app.win when a test switches windows.
  platform::HeadlessWindow& native() const { return *desktop.window(app.win.window->id()); }

  // The view has to exist before a cover can reach it: the helpers below read what the double
  // recorded for that view.
  uint64_t open_with_view(const std::string& url) {
    const uint64_t id = add_tab(url);
    EXPECT_TRUE(ensure_tab_view(app, id));
    return id;
  }
  uint64_t open_active(const std::string& url) {
    const uint64_t id = open_with_view(url);
    activate_tab(app, id);
    return id;
  }

  // Writes the record directly and sends nothing to the views, so a cover comes only with the next
  // count or an explicit apply_limit_cover.
  void set_used(uint64_t seconds) {
    app.usage_tracker.usage.today = today;
    app.usage_tracker.usage.days[today][kSite] = seconds;
  }
  // Indexing creates a missing entry as zero, so reading before the first count gives 0.
  uint64_t used() { return app.usage_tracker.usage.days[today][kSite]; }

  // Time on the clock, then the tick's count.
  void pass(std::chrono::milliseconds time) {
    // The clock has to move first, because the count adds what has passed since the previous one.
    desktop.advance(time);
    count_limit_time(app);
  }

  // The cover scripts a view received, in order: "on" or "off".
  std::vector<std::string> covers(uint64_t view) const {
    std::vector<std::string> out;
    for (const std::string& op : ops("view tab-" + std::to_string(view))) {
      // Other helper scripts and other operations are skipped, so the list holds cover changes
      // alone; a cover script without "over":true is taken as lifting it.
      if (!op.starts_with("evaluate_helper") || op.find("__orvelLimit") == std::string::npos) continue;
      out.push_back(op.find("\"over\":true") != std::string::npos ? "on" : "off");
    }
    return out;
  }
  // Counts the recorded operations that contain the text, so one script holding it twice still
  // counts once.
  size_t evaluations(uint64_t view, const std::string& text) const {
    const std::vector<std::string> all = ops("view tab-" + std::to_string(view));
    return std::count_if(all.begin(), all.end(),
                         [&](const std::string& op) { return op.find(text) != std::string::npos; });
  }
  // Matches whole lines, unlike evaluations, which looks for a part of one.
  static size_t count(const std::vector<std::string>& lines, const std::string& text) {
    return std::count(lines.begin(), lines.end(), text);
  }

  // The source is part of the environment, so one command can be tried from the shell, the popup
  // or a page.
  void run(ipc::IpcSource source, const auto& cmd) {
    CommandEnv env{app, services, source};
    handle_command(env, cmd);
  }
};

TEST_F(Limits, RunningOutCoversEveryViewOfTheSiteOnceAndOpensThePopup) {
  const uint64_t here = open_active("https://a.example.com/x");
  tabs::tab_by_id(app.win.tabs, here)->audible = true;
  const uint64_t elsewhere = open_with_view("https://b.example.org/");
  activate_tab(app, here);
  add_window(1);
  app.focus_order = {1, 0};  // the first window is the one in front
  ASSERT_TRUE(switch_to_window(app, 1));
  const uint64_t there = open_active("https://m.a.example.com/y");
  ASSERT_TRUE(switch_to_window(app, 0));
  action("open", "a");  // a side app on the site too
  const uint64_t side = view_id("a");
  // One second short of the allowance, so the single tick below reaches it: 1799 + 1 = 1800.
  set_used(1799);

  pass(1s);
  EXPECT_EQ(used(), 1800u);
  EXPECT_EQ(count(infos(), "giới hạn thời gian: Over (1800 / 1800 giây)"), 1u);
  // The tab in front, the subdomain's tab in the other window and the side app each get one cover
  // naming the 30 minutes.
  for (uint64_t view : {here, there, side}) {
    EXPECT_EQ(covers(view), std::vector<std::string>{"on"}) << view;
    EXPECT_EQ(evaluations(view, "30 phút"), 1u) << view;
  }
  EXPECT_TRUE(covers(elsewhere).empty());
  EXPECT_EQ(evaluations(here, "\"pause\""), 1u);  // it was playing
  EXPECT_EQ(evaluations(there, "\"pause\""), 0u);
  EXPECT_EQ(shell_messages("\"reached\":true"), 1u);
  EXPECT_EQ(shell_messages("limitMenu"), 1u);

  // Past the allowance nothing is counted, and nothing is sent again.
  pass(5s);
  EXPECT_EQ(used(), 1800u);
  EXPECT_EQ(covers(here), std::vector<std::string>{"on"});
  EXPECT_EQ(shell_messages("limitMenu"), 1u);
}

TEST_F(Limits, OnlyTheFrontWindowsPageCountsAndEachSiteOnce) {
  open_active("https://a.example.com/x");
  action("open", "a");  // the same site beside the tab
  // Two views show the site, but one second adds one: 100 becomes 101, not 102.
  set_used(100);
  pass(1s);
  EXPECT_EQ(used(), 101u);

  // Each switch enters its state on true and undoes it on false, so every case is tried alone; the
  // key window and the limits setting are inverted to fit this.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> away = {
      {"another application in front", [&](bool on) { native().set(platform::Window::Key, !on); }},
      {"minimised", [&](bool on) { native().set(platform::Window::Minimized, on); }},
      {"the tab overview", [&](bool on) { app.win.overview_open = on; }},
      {"limits switched off", [&](bool on) { app.settings.time_limits_on = !on; }},
  };
  for (const auto& [what, set] : away) {
    set(true);
    pass(2s);
    EXPECT_EQ(used(), 101u) << what;
    set(false);
  }
  // The four absences of 2 s are not made up afterwards: one more second gives 102.
  pass(1s);
  EXPECT_EQ(used(), 102u);
}

TEST_F(Limits, AStalledLoopCountsFiveSecondsAndPartsOfASecondCarryOver) {
  open_active("https://a.example.com/x");
  // The 2 s above the cap of five are dropped, not carried: the 1200 ms that follow bring the
  // count to 6, not 8.
  pass(7s);
  EXPECT_EQ(used(), 5u);
  for (int i = 0; i < 2; ++i) {
    pass(400ms);
    EXPECT_EQ(used(), 5u) << i;  // under a second since the last count
  }
  // 400 + 400 + 400 = 1200 ms: one whole second is counted and 200 ms stay in carry_ms.
  pass(400ms);
  EXPECT_EQ(used(), 6u);
  EXPECT_EQ(app.usage_tracker.carry_ms, 200u);
  // 1800 - 6 = 1794 s is 29.9 minutes, rounded up to 30.
  EXPECT_EQ(app.usage_tracker.minutes_left[kSite], 30u);  // 1794 s left
  EXPECT_TRUE(app.usage_tracker.dirty);
}

TEST_F(Limits, ExtraTimeUncoversUntilItIsUsedAndASkipLetsTheCountGoOn) {
  const uint64_t tab = open_active("https://a.example.com/x");
  set_used(1800);
  // set_used alone covers nothing, so the starting state is made by hand.
  apply_limit_cover(app, tab);
  ASSERT_EQ(covers(tab), std::vector<std::string>{"on"});

  // Five more minutes raise the allowance from 1800 to 2100 s, which lifts the cover at once.
  run(ipc::IpcSource::popup(), ipc::cmd::LimitAction{.action = "extend5", .host = kSite});
  EXPECT_EQ(covers(tab), (std::vector<std::string>{"on", "off"}));
  // Steps of 5 s are the longest counted in full: 59 of them add 295, and 1800 + 295 = 2095 is
  // still under 2100. The sixtieth reaches it.
  for (int i = 0; i < 59; ++i) pass(5s);
  EXPECT_EQ(used(), 2095u);
  EXPECT_EQ(covers(tab).size(), 2u);
  pass(5s);
  EXPECT_EQ(count(infos(), "giới hạn thời gian: Over (2100 / 2100 giây)"), 1u);
  EXPECT_EQ(covers(tab), (std::vector<std::string>{"on", "off", "on"}));

  run(ipc::IpcSource::popup(), ipc::cmd::LimitAction{.action = "skip", .host = kSite});
  EXPECT_EQ(covers(tab).back(), "off");
  // After a skip the time is still recorded, 2105 against 2100, but no fifth cover script follows.
  pass(5s);
  EXPECT_EQ(used(), 2105u);
  EXPECT_EQ(covers(tab).size(), 4u);
}

TEST_F(Limits, CommandsFromTheWrongPlaceDoNothing) {
  const uint64_t settings = open_with_view(omnibox::internal_page_url("settings"));
  const auto page = ipc::IpcSource::page(settings);
  struct Case {
    const char* what;
    ipc::IpcSource source;
    ipc::cmd::LimitSet cmd;
    std::vector<TimeLimit> limits;
  };
  const std::vector<Case> cases = {
      {"from the chrome page", ipc::IpcSource::shell(), {"news.example.org", 30}, {{kSite, 30}}},
      {"from the popup layer", ipc::IpcSource::popup(), {"news.example.org", 30}, {{kSite, 30}}},
      {"a whole address, minutes clamped",
       page,
       {" https://www.News.example.org:8080/a?b ", 3},
       {{kSite, 30}, {"news.example.org", 5}}},
      {"an existing site's minutes", page, {"A.example.com", 1000}, {{kSite, 720}, {"news.example.org", 5}}},
  };
  for (const Case& c : cases) {
    run(c.source, c.cmd);
    EXPECT_EQ(app.settings.time_limits, c.limits) << c.what;
  }
  // A command from the wrong source is ignored without a message, unlike a bad address from the
  // page itself.
  EXPECT_EQ(evaluations(settings, "toast"), 0u);

  // Not a site: the page is told, and nothing changes.
  for (const char* text : {"localhost", "192.168.1.1", "a..b.vn", "orvel.localhost"})
    run(page, ipc::cmd::LimitSet{text, 30});
  EXPECT_EQ(evaluations(settings, "Địa chỉ trang web chưa đúng — ví dụ: "), 4u);
  EXPECT_EQ(app.settings.time_limits.size(), 2u);

  // The popup's choice is the popup's alone; the usage only for pages.
  set_used(1000);
  run(page, ipc::cmd::LimitAction{.action = "extend5", .host = kSite});
  EXPECT_TRUE(app.usage_tracker.usage.extra.empty());
  run(ipc::IpcSource::shell(), ipc::cmd::UsageRequest{});
  run(ipc::IpcSource::shell(), ipc::cmd::LimitRemove{kSite});
  EXPECT_EQ(app.settings.time_limits.size(), 2u);
  // The commands before may already have pushed usage to this page, so only the difference is
  // checked.
  const size_t pushed = evaluations(settings, "\"type\":\"usage\"");
  run(page, ipc::cmd::UsageRequest{});
  EXPECT_EQ(evaluations(settings, "\"type\":\"usage\""), pushed + 1);
  // The removal that did nothing from the shell works from the page, leaving just the other site.
  run(page, ipc::cmd::LimitRemove{kSite});
  EXPECT_EQ(app.settings.time_limits, (std::vector<TimeLimit>{{"news.example.org", 5}}));
}

TEST_F(Limits, AReloadedPageOfASiteOverItsLimitIsCoveredAgain) {
  const uint64_t tab = open_active("https://a.example.com/x");
  action("open", "a");
  const uint64_t side = view_id("a");
  set_used(1800);
  apply_limit_cover(app, tab);
  apply_limit_cover(app, side);

  // The side app reloads from its header: the new document comes bare.
  EXPECT_TRUE(side_view_event_filter(app, AppEvent::NavStarting{.url = "https://a.example.com/", .tab = side}));
  // The start of the navigation has to be reported before its end, as in a real reload. The cover
  // is then sent again with no "off" between, since the old document took its cover with it.
  EXPECT_TRUE(side_view_event_filter(app, AppEvent::NavCompleted{.tab = side}));
  EXPECT_EQ(covers(side), (std::vector<std::string>{"on", "on"}));
  EXPECT_TRUE(app.usage_tracker.covered_views.contains(side));
}

TEST_F(Limits, TheSwitchLiftsEveryCoverAndPutsThemBack) {
  const uint64_t tab = open_active("https://a.example.com/x");
  action("open", "a");
  const uint64_t side = view_id("a");
  set_used(1800);
  // Covers the tab and the side app straight from the record, without a tick of the count.
  apply_limit_cover_everywhere(app);
  CommandEnv env{app, services, ipc::IpcSource::page(tab)};
  set_setting(env, "timeLimitsOn", false);
  EXPECT_TRUE(app.usage_tracker.covered_views.empty());
  // The record still stands at 1800 s after the switch was off, so both views are covered again at
  // once, without waiting for a count.
  set_setting(env, "timeLimitsOn", true);
  for (uint64_t view : {tab, side}) EXPECT_EQ(covers(view), (std::vector<std::string>{"on", "off", "on"})) << view;
}

}  // namespace
}  // namespace orvel::win::testing
