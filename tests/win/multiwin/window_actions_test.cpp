/*
 * Runs lists of pending actions through run_window_actions against a headless desktop and checks
 * where new windows open, how large they are and which window is active afterwards. Actions run in
 * order, and the active window is the source from which the next new one takes its place and size.
 * New, small and peek windows become app.win while the former one is parked in app.windows; a
 * restored window is parked itself. An action that fails leaves no window behind and does not stop
 * the rest.
 */
#include "win/multiwin/window_actions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "support/log_capture.h"
#include "win/multiwin/window_build.h"

namespace orvel::win {
namespace {

using platform::HeadlessWindow;
using platform::PointPx;
using ::testing::ElementsAre;
using A = PendingWindowAction;

// An App whose active window 0 is a browser window of 1000 × 700 points at
// (100, 100), with its chrome page.
class WindowActions : public ::testing::Test {
 protected:
  // The window has to exist before the chrome page, which is built inside it. value() throws if
  // either cannot be made, so a broken setup ends the test.
  WindowActions() {
    app.win.window = std::move(create_browser_window(desktop, PointPx{100, 100}, {}, 1000, 700).value());
    app.win.shell_view = std::move(create_chrome_view(desktop, *app.win.window, app.proxy, 0, nullptr, {}).value());
    app.win.insets = {6, 90, 6, 6};
    app.focus_order = {0};
  }

  // The lines that announce new windows.
  std::vector<std::string> window_lines() const {
    std::vector<std::string> out;
    for (const std::string& m : logs.messages(log::Level::Info))
      if (m.starts_with("mở cửa sổ")) out.push_back(m);
    return out;
  }

  HeadlessWindow& native(const WindowRecord& record) { return *desktop.window(record.window->id()); }
  const WindowRecord& window(uint32_t id) {
    if (app.win.id == id) return app.win;
    for (const WindowRecord& w : app.windows)
      if (w.id == id) return w;
    throw std::runtime_error("no such window");
  }

  orvel::testing::LogCapture logs;
  // The order matters: loop and app are built on desktop, and app takes the loop's proxy.
  // Destruction runs backwards, so app goes before what it uses.
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};
};

TEST_F(WindowActions, NewWindowsStepDownFromTheWindowTheyCameFrom) {
  // A new window steps 36 points right and down. At factor 2 that is 72 px: 100 + 72 = 172.
  native(app.win).set_scale(2);
  run_window_actions(app, {{A::NewWindow{}}});
  ASSERT_EQ(app.win.id, 1u);
  EXPECT_EQ(app.win.window->outer_pos(), (PointPx{172, 172}));
  EXPECT_EQ(native(app.win).inner_w(), 1000);
  EXPECT_EQ(native(app.win).inner_h(), 700);
  // The new window itself starts at factor 1. Without this the next step would be 36 px, to 208
  // instead of 244.
  native(app.win).set_scale(2);

  run_window_actions(app, {{A::NewWindow{true}}});
  ASSERT_EQ(app.win.id, 2u);
  EXPECT_EQ(app.win.window->outer_pos(), (PointPx{244, 244}));
  EXPECT_TRUE(app.win.window->is(platform::Window::Visible));
  EXPECT_EQ(app.win.scale, 1);  // the new window's own factor when it was set up
  EXPECT_EQ(app.win.insets, (Insets{6, 90, 6, 6}));
  ASSERT_EQ(app.win.tabs.tabs.size(), 1u);
  EXPECT_TRUE(app.win.tabs.tabs[0].incognito);
  // Ids count up from the window's id × 1,000,000,000, so those of different windows do not
  // collide when a tab moves.
  EXPECT_EQ(app.win.tabs.tabs[0].id, 2'000'000'001u);
  EXPECT_THAT(app.focus_order, ElementsAre(0u, 1u, 2u));
  EXPECT_EQ(app.next_window_id, 3u);
  EXPECT_THAT(window_lines(), ElementsAre("mở cửa sổ 1 (2 cửa sổ)", "mở cửa sổ 2 (3 cửa sổ)"));
}

TEST_F(WindowActions, ANewWindowFromAZoomedOneHasTheDefaultSize) {
  app.win.window->set(platform::Window::Maximized, true);
  run_window_actions(app, {{A::NewWindowWithUrl{"https://a.vn/", std::nullopt}}});
  EXPECT_EQ(native(app.win).inner_w(), 1180);
  EXPECT_EQ(native(app.win).inner_h(), 760);
}

TEST_F(WindowActions, TheSeventhSmallWindowLandsOnTheFirst) {
  desktop.set_cursor({50, 50});
  std::vector<PendingWindowAction> seven(7, {A::SmallWindow{"https://a.vn/"}});
  run_window_actions(app, std::move(seven));
  ASSERT_EQ(app.windows.size() + 1, 8u);
  // Windows 1 and 2 are steps 0 and 1 of the cascade, 28 px apart each way. It has six steps, so
  // window 7, at step 6, is back at step 0.
  EXPECT_EQ(window(1).window->outer_pos(), (PointPx{1408, 72}));
  EXPECT_EQ(window(2).window->outer_pos(), (PointPx{1380, 100}));
  EXPECT_EQ(window(7).window->outer_pos(), window(1).window->outer_pos());
  EXPECT_EQ(window(7).kind, (WindowKind{WindowKind::Small, 0}));
  // Small windows do not enter the focus order.
  EXPECT_THAT(app.focus_order, ElementsAre(0u));
}

TEST_F(WindowActions, APeekWindowCentresOverItsParentsPage) {
  native(app.win).set_outer_pos({0, 0});
  // 84 % of 1600 is 1344, held down to 1240, and (1600 − 1240) / 2 = 180. The top inset of 90 plus
  // a margin of 14 gives 104; the height is 1000 − 90 − 2 × 14 = 882.
  app.win.window->set_inner_size(1600, 1000);
  run_window_actions(app, {{A::PeekWindow{"https://a.vn/", std::nullopt, false}}});
  EXPECT_EQ(app.win.kind, (WindowKind{WindowKind::Peek, 0}));
  EXPECT_EQ(app.win.window->outer_pos(), (PointPx{180, 104}));
  EXPECT_EQ(native(app.win).inner_w(), 1240);
  EXPECT_EQ(native(app.win).inner_h(), 882);
  EXPECT_EQ(native(app.win).kind, platform::WindowSpec::Browser);  // an ordinary top-level window
  EXPECT_EQ(app.win.window_timer, desktop.now() + std::chrono::milliseconds(150));
}

TEST_F(WindowActions, ARestoredWindowOpensBehindTheOneItCameFrom) {
  tabs::SavedWindow saved;
  tabs::SavedTab tab;
  tab.profile = "default";
  tab.url = "https://a.vn/";
  saved.tabs = {tab};
  // Under 480 × 360, the smallest size taken from a save, so the default size is used. The zoomed
  // state is applied all the same.
  saved.width = 400;
  saved.height = 300;
  saved.x = 5000;  // a screen that is gone
  saved.y = 10;
  saved.maximized = true;
  profiles::Profile profile;
  profile.id = "default";
  app.profiles.profiles = {profile};
  run_window_actions(app, {{A::RestoreWindow{saved}}});
  EXPECT_EQ(app.win.id, 0u);
  const WindowRecord& restored = window(1);
  EXPECT_EQ(native(restored).inner_w(), 1180);
  EXPECT_EQ(native(restored).inner_h(), 760);
  EXPECT_TRUE(restored.window->is(platform::Window::Maximized));
  ASSERT_EQ(restored.tabs.tabs.size(), 1u);
  EXPECT_EQ(restored.tabs.tabs[0].id, 1'000'000'001u);
}

TEST_F(WindowActions, AWindowWhosePopupViewFailsIsClosedAgain) {
  // The chrome view is built, the popup view is not; the next action
  // still gets its window.
  desktop.fail_next("create_view", 1, "không có tiến trình web", 1);
  run_window_actions(app, {{A::NewWindow{}}, {A::SmallWindow{""}}});
  EXPECT_THAT(logs.messages(log::Level::Error), ElementsAre("không mở được cửa sổ mới: không có tiến trình web"));
  // Window 0's native window is 1; the failed one was 2 with its popup 3.
  EXPECT_EQ(desktop.window(2), nullptr);
  EXPECT_EQ(desktop.window(3), nullptr);
  // Native id 4 follows the failed 2 and 3, but the new window's own id is still 1: a failed
  // window uses none up.
  EXPECT_EQ(desktop.view("shell")->window().id(), 4u);
  ASSERT_EQ(app.windows.size(), 1u);
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(app.win.kind.kind, WindowKind::Small);
  EXPECT_THAT(window_lines(), ElementsAre("mở cửa sổ 1 (2 cửa sổ)"));
}

TEST_F(WindowActions, TearingOffTheOnlyTabDoesNothing) {
  app.win.tabs = tabs::empty_tab_store(0);
  // Both actions are refused when they run: the first would leave window 0 empty, the second names
  // a tab that is in no window.
  const uint64_t only = tabs::insert_new_tab(app.win.tabs, "default", false, "https://a.vn/", std::nullopt, true, 1);
  run_window_actions(app, {{A::TabToNewWindow{only, false}}, {A::TabToNewWindow{12345, false}}});
  EXPECT_TRUE(app.windows.empty());
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
}

TEST_F(WindowActions, ATornOffTabMovesIntoItsNewWindow) {
  app.win.tabs = tabs::empty_tab_store(0);
  tabs::insert_new_tab(app.win.tabs, "default", false, "https://a.vn/", std::nullopt, true, 1);
  const uint64_t moved = tabs::insert_new_tab(app.win.tabs, "default", false, "https://b.vn/", std::nullopt, true, 2);
  desktop.set_cursor({500, 300});
  run_window_actions(app, {{A::TabToNewWindow{moved, true}}});
  EXPECT_EQ(app.win.id, 1u);
  // The pointer ends up 150 points right of the corner and 20 below it: 500 − 150 = 350, 300 − 20
  // = 280.
  EXPECT_EQ(app.win.window->outer_pos(), (PointPx{350, 280}));
  ASSERT_EQ(app.win.tabs.tabs.size(), 1u);
  EXPECT_EQ(app.win.tabs.tabs[0].id, moved);
  EXPECT_EQ(window(0).tabs.tabs.size(), 1u);
}

}  // namespace
}  // namespace orvel::win
