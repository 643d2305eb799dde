/*
 * Takes tabs out of their window and checks that page, state and focus end up in one place.
 * drag_tab_out queues an action when other tabs remain; run_queued then builds the window and
 * moves the tab, which makes the new window app.win and parks window 0. An only tab dragged by the
 * pointer drags its whole window at once, with app.window_drag set. detach_tab_view is also called
 * alone: it unhooks a tab from the active window and hands it back with its page.
 */
#include "win/multiwin/tab_move.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "win/multiwin/window_actions.h"
#include "win/multiwin/window_drag.h"
#include "win/multiwin/windows_fixture.h"

namespace orvel::win {
namespace {

using ::testing::ElementsAre;
using A = PendingWindowAction;

class TabMove : public testing::Windows {
 protected:
  // What the loop does at the end of the event.
  void run_queued() { run_window_actions(app, std::exchange(app.pending_actions, {})); }
};

TEST_F(TabMove, ATornOffTabTakesItsPageAlong) {
  const uint64_t a = open("https://a.vn/");
  const uint64_t b = open("https://b.vn/");
  app.win.security_infos[b].subject = "b.vn";
  platform::HeadlessView* page = view_of(b);
  desktop.clear_journal();

  drag_tab_out(app, b, false);
  run_queued();

  ASSERT_EQ(app.win.id, 1u);
  EXPECT_EQ(tab_ids(1), std::vector<uint64_t>{b});
  EXPECT_EQ(app.win.tabs.active, b);
  EXPECT_EQ(view_of(b), page);
  EXPECT_EQ(&page->window(), &native(1));
  EXPECT_FALSE(reloaded(b));
  EXPECT_EQ(app.win.security_infos.at(b).subject, "b.vn");
  EXPECT_EQ(tab_ids(0), std::vector<uint64_t>{a});
  EXPECT_EQ(window(0).tabs.active, a);
  EXPECT_FALSE(window(0).security_infos.contains(b));
  EXPECT_THAT(app.focus_order, ElementsAre(0u, 1u));
}

TEST_F(TabMove, APageThatCannotMoveIsBuiltAnewInTheNewWindow) {
  open("https://a.vn/");
  const uint64_t b = open("https://b.vn/");
  platform::HeadlessView* old_page = view_of(b);
  // Only the next move_to fails. The tab still changes windows; its page is made again from the
  // tab's address, and what the old page held is lost.
  desktop.fail_next("move_to", 1, "không chuyển được");

  drag_tab_out(app, b, false);
  run_queued();

  ASSERT_EQ(app.win.id, 1u);
  EXPECT_THAT(warnings(),
              ElementsAre(fmt::format("không chuyển được trang của tab {} sang cửa sổ mới: không chuyển được", b)));
  ASSERT_NE(view_of(b), nullptr);
  EXPECT_NE(view_of(b), old_page);
  EXPECT_EQ(&view_of(b)->window(), &native(1));
  EXPECT_EQ(view_of(b)->spec().url, "https://b.vn/");
}

// Nothing moves before the new window stands whole: a window whose popup
// page cannot be built leaves the tab where and as it was.
TEST_F(TabMove, AWindowThatFailsLeavesTheTabUntouched) {
  const uint64_t a = open("https://a.vn/");
  open("https://b.vn/");
  open("https://c.vn/");
  // Pinned, grouped and active are states a half-done move could lose, so the tab has all three
  // before the copy in `before` is taken.
  app.win.tabs.groups.push_back({.id = 5, .profile = "default", .name = "Việc", .color = "blue"});
  tabs::Tab& moving = *tabs::tab_by_id(app.win.tabs, a);
  moving.pinned = true;
  moving.group = 5;
  activate_tab(app, a);
  const tabs::TabStore before = app.win.tabs;
  platform::HeadlessView* page = view_of(a);
  desktop.clear_journal();
  // The chrome view is built, the popup view is not.
  desktop.fail_next("create_view", 1, "không có tiến trình web", 1);

  drag_tab_out(app, a, false);
  run_queued();

  EXPECT_THAT(errors(), ElementsAre("không mở được cửa sổ mới: không có tiến trình web"));
  EXPECT_TRUE(app.windows.empty());
  EXPECT_EQ(app.win.id, 0u);
  // Window 0 is native window 1; the failed one was 2 with its popup 3.
  EXPECT_EQ(desktop.window(2), nullptr);
  EXPECT_EQ(desktop.window(3), nullptr);
  EXPECT_EQ(app.win.tabs, before);  // place, pin, group and activity
  EXPECT_EQ(app.win.tabs.tabs[0].id, a);
  EXPECT_TRUE(app.win.tabs.tabs[0].pinned);
  EXPECT_EQ(app.win.tabs.tabs[0].group, 5u);
  EXPECT_EQ(app.win.tabs.active, a);
  EXPECT_EQ(view_of(a), page);
  EXPECT_EQ(&page->window(), &native(0));
  EXPECT_TRUE(ops("view tab-" + std::to_string(a)).empty());  // not hidden, moved or reloaded
  EXPECT_THAT(app.focus_order, ElementsAre(0u));
}

TEST_F(TabMove, DetachingTheFullscreenTabGivesTheWindowBack) {
  open("https://a.vn/");
  const uint64_t b = open("https://b.vn/");
  app.win.fullscreen_tab = b;
  app.win.window->set(platform::Window::Fullscreen, true);
  app.win.capture_due[b] = desktop.now();
  app.win.hide_at[b] = desktop.now();
  app.win.last_capture[b] = desktop.now();

  std::optional<MovingTab> moving = detach_tab_view(app, b);

  ASSERT_TRUE(moving);
  EXPECT_EQ(moving->tab.id, b);
  ASSERT_TRUE(moving->view);
  // The window has given the tab up, yet view_of still finds the page because `moving` holds it.
  EXPECT_TRUE(view_of(b)->hidden());
  EXPECT_FALSE(app.win.fullscreen_tab);
  EXPECT_FALSE(app.win.window->is(platform::Window::Fullscreen));
  EXPECT_FALSE(app.win.capture_due.contains(b) || app.win.hide_at.contains(b) || app.win.last_capture.contains(b));
  EXPECT_FALSE(detach_tab_view(app, b));
  EXPECT_TRUE(app.session_dirty);
}

// queued counts the pending actions expected after the call, dragging tells whether window_drag is
// set, and moved_to is checked only where it has a value.
struct DragOutCase {
  const char* name;
  size_t tabs;
  bool at_cursor;
  bool maximized;
  bool fullscreen;
  size_t queued;
  bool dragging;
  std::optional<platform::PointPx> moved_to;
};

TEST_F(TabMove, DraggingATabOut) {
  // With 2 tabs the last one is queued for a window of its own. A lone tab would only trade one
  // window for another, so a command does nothing and the pointer drags the window itself, except
  // in fullscreen.
  const DragOutCase cases[] = {
      {"one of two, by command", 2, false, false, false, 1, false, std::nullopt},
      {"one of two, by the pointer", 2, true, false, false, 1, false, std::nullopt},
      {"the last, by command", 1, false, false, false, 0, false, std::nullopt},
      {"the last, by the pointer", 1, true, false, false, 0, true, std::nullopt},
      {"the last of a zoomed window", 1, true, true, false, 0, true, platform::PointPx{700, 460}},
      {"the last of a fullscreen window", 1, true, false, true, 0, false, std::nullopt},
  };
  for (const DragOutCase& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.pending_actions.clear();
    app.window_drag.reset();
    native(0).set_scale(2);
    // With factor 2 and the pointer at (1000, 500), the zoomed window is restored with its corner
    // 150 × 2 px left of the pointer and 20 × 2 px above it: (700, 460). Starting at (10, 10)
    // shows that it moved.
    native(0).set_outer_pos({10, 10});
    app.win.window->set(platform::Window::Maximized, c.maximized);
    app.win.window->set(platform::Window::Fullscreen, c.fullscreen);
    desktop.set_cursor({1000, 500});
    uint64_t last = 0;
    for (size_t i = 0; i < c.tabs; ++i) last = open("https://a.vn/");

    drag_tab_out(app, last, c.at_cursor);

    EXPECT_EQ(app.pending_actions.size(), c.queued) << c.name;
    EXPECT_EQ(app.window_drag.has_value(), c.dragging) << c.name;
    // A zoomed window has to leave that state to be dragged; rows without a drag pass whatever the
    // state.
    EXPECT_FALSE(app.win.window->is(platform::Window::Maximized) && c.dragging) << c.name;
    if (c.moved_to) {
      EXPECT_EQ(app.win.window->outer_pos(), c.moved_to) << c.name;
    }
  }
  // A tab of no window, or of another, does nothing.
  app.pending_actions.clear();
  drag_tab_out(app, 12345, false);
  EXPECT_TRUE(app.pending_actions.empty());
}

TEST_F(TabMove, AFailedNativeDragStillWaitsForTheButton) {
  const uint64_t only = open("https://a.vn/");
  desktop.fail_next("begin_move_drag", 1, "không có trình quản lý cửa sổ");

  drag_tab_out(app, only, true);

  EXPECT_THAT(warnings(), ElementsAre("không kéo được cửa sổ: không có trình quản lý cửa sổ"));
  // window_drag holds a window id, so 0 means that window 0 is being dragged, while an empty value
  // means no drag.
  EXPECT_EQ(app.window_drag, 0u);
  // The drag stays open after the failure, with the loop due to wake in 60 ms.
  EXPECT_EQ(app.win.deadline, desktop.now() + std::chrono::milliseconds(60));
}

}  // namespace
}  // namespace orvel::win
