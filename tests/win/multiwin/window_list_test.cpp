/*
 * Checks the list of browser windows an App keeps: one active record in app.win, the others parked
 * in app.windows. The fixture builds three windows that differ in tab ids, insets and dirty flag,
 * so a test can tell whose data it sees after a switch. Tab lookups and posts to a page must reach
 * parked windows too, while posts to the shell and the active content view follow app.win. Effects
 * on views are read from the headless desktop's journal.
 */
#include "win/multiwin/window_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

using ::testing::ElementsAre;

constexpr int64_t kNow = 1'700'000'000'000;

// An App with windows 0 (active), 1 and 2 parked; each has one tab with a
// live view named "tab <id>" and one sleeping tab.
class Windows : public ::testing::Test {
 protected:
  // The order matters: loop and app are built from desktop, and destruction runs backwards, so the
  // app's windows and views go before the desktop that made them.
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};

  void SetUp() override {
    for (uint32_t id : {0u, 1u, 2u}) {
      WindowRecord w;
      w.id = id;
      // The window id decides where tab ids start: window 0 numbers its tabs 1 and 2, window 2
      // numbers them 2'000'000'001 and 2'000'000'002.
      w.tabs = tabs::empty_tab_store(id);
      w.window = std::move(desktop.create_window({.title = "Orvel Browser"}).value());
      w.shell_view = std::move(desktop.create_view(*w.window, {.name = "shell " + std::to_string(id)}).value());
      uint64_t live = tabs::insert_new_tab(w.tabs, "default", false, "orvel://localhost/settings", {}, true, kNow);
      tabs::insert_new_tab(w.tabs, "default", false, "https://a.vn/", {}, false, kNow);
      // Only the first tab gets an entry in views; lacking one is what makes the second tab a
      // sleeping one.
      w.views[live] =
          TabView{.view = std::move(desktop.create_view(*w.window, {.name = "tab " + std::to_string(live)}).value()),
                  .state = std::make_shared<ViewState>(live),
                  .shown = true};
      w.insets = Insets{double(id), 90, 6, 6};
      w.state_dirty = id == 1;
      if (id == 0)
        app.win = std::move(w);
      else
        app.windows.push_back(std::move(w));
    }
    app.settings.thumbnails = false;
    app.reopen.push_back({"default", "https://old.vn/", false});
  }

  std::vector<uint32_t> parked() const {
    std::vector<uint32_t> ids;
    for (const WindowRecord& w : app.windows) ids.push_back(w.id);
    return ids;
  }

  // Counts the scripts run in one view since the journal was last cleared, matched by the name
  // given to create_view.
  size_t evaluations(const std::string& view) {
    size_t n = 0;
    for (const auto& e : desktop.journal())
      if (e.target == "view " + view && e.op == "evaluate") ++n;
    return n;
  }
};

TEST_F(Windows, SwitchingExchangesEveryPerWindowFieldAndKeepsTheRest) {
  EXPECT_TRUE(switch_to_window(app, 1));
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(app.win.tabs.tabs.front().id, 1'000'000'001u);
  EXPECT_TRUE(app.win.views.contains(1'000'000'001u));
  EXPECT_EQ(app.win.insets, (Insets{1, 90, 6, 6}));
  EXPECT_TRUE(app.win.state_dirty);
  // The taken record's slot gets the last one; the old active goes last.
  EXPECT_THAT(parked(), ElementsAre(2u, 0u));
  EXPECT_FALSE(app.settings.thumbnails);
  EXPECT_EQ(app.reopen.size(), 1u);
  EXPECT_EQ(app.profiles, profiles::ProfileStore{});

  // Switching to the window that is already active succeeds and moves nothing; an unknown id fails
  // and leaves the active window in place.
  EXPECT_TRUE(switch_to_window(app, 1));
  EXPECT_THAT(parked(), ElementsAre(2u, 0u));
  EXPECT_FALSE(switch_to_window(app, 7));
  EXPECT_EQ(app.win.id, 1u);
}

TEST_F(Windows, FindsTabsAndTheirWindowsWherever) {
  EXPECT_EQ(window_of_tab(app, 2), 0u);
  EXPECT_EQ(window_of_tab(app, 2'000'000'002u), 2u);
  // Id 3 would fit window 0's numbering, but no tab has it: an owner is reported only for a tab
  // that exists.
  EXPECT_EQ(window_of_tab(app, 3), std::nullopt);
  EXPECT_EQ(window_of_tab(app, uint64_t{1} << 48), std::nullopt);
  ASSERT_NE(find_tab(app, 2'000'000'001u), nullptr);
  EXPECT_EQ(find_tab(app, 2'000'000'001u)->state->view_id, 2'000'000'001u);
  EXPECT_EQ(find_tab(app, 2'000'000'002u), nullptr);  // sleeping
}

TEST_F(Windows, PostToPageReachesAParkedTabWithoutActivatingItsWindow) {
  post_to_page(app, 2'000'000'001u, json::Value{{"type", "settings"}});
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_EQ(evaluations("tab 2000000001"), 1u);
  auto last = desktop.journal().back();
  EXPECT_EQ(last.args, R"(window.__orvelReceive && window.__orvelReceive({"type":"settings"});)");

  desktop.clear_journal();
  post_to_page(app, 2'000'000'002u, json::Value{{"type", "x"}});  // sleeping
  post_to_page(app, 99, json::Value{{"type", "x"}});              // unknown
  EXPECT_TRUE(desktop.journal().empty());
}

TEST_F(Windows, PostToShellSpeaksToTheActiveWindowsChromePage) {
  switch_to_window(app, 2);
  post_to_shell(app, json::Value{{"type", "state"}});
  EXPECT_EQ(evaluations("shell 2"), 1u);
  EXPECT_EQ(evaluations("shell 0"), 0u);
}

TEST_F(Windows, ActiveContentViewNeedsAnActiveLiveTab) {
  ASSERT_NE(active_content_view(app), nullptr);
  EXPECT_EQ(active_content_view(app)->state->view_id, 1u);
  tabs::mark_tab_active(app.win.tabs, 2, kNow);  // sleeping
  EXPECT_EQ(active_content_view(app), nullptr);
  // The view of tab 1 is still in app.win.views; without an active tab it must not be returned.
  app.win.tabs = tabs::empty_tab_store(0);
  EXPECT_EQ(active_content_view(app), nullptr);
}

TEST_F(Windows, FocusOrderHoldsNormalWindowsOnly) {
  app.windows[1].kind = WindowKind{WindowKind::Peek, 0};  // window 2
  // The order grows to [1], then [1, 0]; the peek window 2 is skipped, and focusing 1 again moves
  // it to the end instead of adding it twice: [0, 1].
  note_window_focus(app, 1);
  note_window_focus(app, 0);
  note_window_focus(app, 2);
  note_window_focus(app, 1);
  EXPECT_THAT(app.focus_order, ElementsAre(0u, 1u));
  EXPECT_EQ(newest_normal_window(app), 1u);

  app.focus_order = {1, 2, 9};  // 9 names no window, 2 is a peek window
  EXPECT_EQ(newest_normal_window(app), 1u);
  // Without a history the active window is the answer as long as it is a normal one; once it is
  // Small, the parked normal window 1 is.
  app.focus_order = {};
  EXPECT_EQ(newest_normal_window(app), 0u);
  app.win.kind = WindowKind{WindowKind::Small, 0};
  EXPECT_EQ(newest_normal_window(app), 1u);
}

}  // namespace
}  // namespace orvel::win
