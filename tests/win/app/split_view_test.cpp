#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "tab_fixture.h"
#include "win/app/split_divider.h"
#include "win/app/split_view.h"
#include "win/mod/browser_loop.h"
#include "win/mod/handle_event.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;
using platform::RectPt;

// The 1280 × 820 window with a content area 1,000 wide at x = 100 under a
// 90-point chrome band, tabs a and b side by side (a active, even panes:
// the gap spans 597 … 603) and a third tab c.
class SplitView : public testing::TabWindow {
 protected:
  uint64_t a = 0, b = 0, c = 0;
  SplitView() {
    app.settings.tab_previews = false;  // a tab left is hidden at once
    app.win.insets = {100, 90, 180, 0};
    a = add_tab("https://a.example/");
    b = add_tab("https://b.example/");
    c = add_tab("https://c.example/");
    activate_tab(app, a);
    start_split(app, b);
    activate_tab(app, a);
    app.session_dirty = false;
    app.win.state_dirty = false;
  }

  platform::HeadlessWindow& native() { return *desktop.window(app.win.window->id()); }
  std::string window_target() { return "window " + std::to_string(app.win.window->id()); }
  double ratio() const { return app.win.tabs.split->ratio; }
  bool shown(uint64_t tab) const { return view_of(tab) && !view_of(tab)->hidden(); }
  std::optional<RectPt> frame(uint64_t tab) const { return view_of(tab)->frame(); }

  // The pointer at (x, y) window points, sent in physical pixels.
  void pointer(double x, double y) {
    const double k = app.win.window->scale();
    hover_split_divider(app, x * k, y * k);
  }
  void click() {
    press_split_divider(app, true);
    press_split_divider(app, false);
  }
};

TEST_F(SplitView, StartShowsBothPanesAndLogs) {
  EXPECT_EQ(app.win.tabs.split, (tabs::SplitState{a, b, 0.5}));
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(b));
  EXPECT_FALSE(shown(c));
  EXPECT_EQ(frame(a), (RectPt{100, 90, 497, 730}));
  EXPECT_EQ(frame(b), (RectPt{603, 90, 497, 730}));
  const auto lines = infos();
  EXPECT_NE(std::find(lines.begin(), lines.end(), fmt::format("xem song song: tab {} và tab {}", a, b)), lines.end());
}

TEST_F(SplitView, SwappingTwiceRestoresPanesAndRatio) {
  app.win.tabs.split->ratio = 0.3;
  swap_split_panes(app);
  EXPECT_EQ(app.win.tabs.split, (tabs::SplitState{b, a, 0.7}));
  // Each page keeps its pane's width on its new side.
  EXPECT_EQ(frame(b), (RectPt{100, 90, 696, 730}));
  EXPECT_EQ(frame(a), (RectPt{100 + 696 + 6, 90, 298, 730}));
  EXPECT_TRUE(app.session_dirty);
  swap_split_panes(app);
  ASSERT_TRUE(app.win.tabs.split);
  EXPECT_EQ(app.win.tabs.split->a, a);
  EXPECT_EQ(app.win.tabs.split->b, b);
  EXPECT_DOUBLE_EQ(ratio(), 0.3);
  EXPECT_EQ(frame(a), (RectPt{100, 90, 298, 730}));
}

TEST_F(SplitView, ThirdTabShowsAloneAndAPaneBringsTheSplitBack) {
  app.win.tabs.split->ratio = 0.3;
  activate_tab(app, c);
  EXPECT_TRUE(shown(c));
  EXPECT_FALSE(shown(a));
  EXPECT_FALSE(shown(b));
  EXPECT_EQ(frame(c), (RectPt{100, 90, 1000, 730}));
  ASSERT_TRUE(app.win.tabs.split);

  activate_tab(app, b);
  EXPECT_FALSE(shown(c));
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(b));
  EXPECT_EQ(frame(a), (RectPt{100, 90, 298, 730}));
  EXPECT_EQ(frame(b), (RectPt{100 + 298 + 6, 90, 994 - 298, 730}));
}

TEST_F(SplitView, ResizeCursorNearTheGapOnly) {
  struct Case {
    const char* name;
    double scale, x, y;
    bool on;
  };
  const Case cases[] = {
      {"over the gap", 1, 600, 400, true},
      {"1 point left of the gap", 1, 596, 400, true},
      {"1 point right of the gap, at scale 2", 2, 604, 400, true},
      {"2 points right of the gap", 1, 605, 400, false},
      {"above the top inset", 1, 600, 89, false},
      {"above the top inset, at scale 2", 2, 600, 89.5, false},
  };
  for (const Case& k : cases) {
    native().set_scale(k.scale);
    pointer(10, 400);  // away first, so every case starts with the default cursor
    desktop.clear_journal();
    pointer(k.x, k.y);
    EXPECT_EQ(app.win.divider.hovered, k.on) << k.name;
    EXPECT_EQ(ops(window_target()),
              k.on ? std::vector<std::string>{"set_resize_cursor on"} : std::vector<std::string>{})
        << k.name;
  }
  pointer(600, 400);
  leave_split_divider(app);
  EXPECT_FALSE(app.win.divider.hovered);
  EXPECT_EQ(ops(window_target()).back(), "set_resize_cursor off");
}

TEST_F(SplitView, NoDividerWithoutAShownSplit) {
  activate_tab(app, c);
  pointer(600, 400);
  EXPECT_FALSE(app.win.divider.hovered);
  press_split_divider(app, true);
  EXPECT_FALSE(app.win.divider.dragging);
}

TEST_F(SplitView, DraggingToTheFarLeftStoresTheMinimum) {
  pointer(600, 400);
  press_split_divider(app, true);
  EXPECT_TRUE(app.win.divider.dragging);
  pointer(0, 400);
  EXPECT_DOUBLE_EQ(ratio(), 280.0 / 994);
  EXPECT_EQ(frame(a)->w, 280);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_FALSE(app.session_dirty);  // saved when the drag ends
  press_split_divider(app, false);
  EXPECT_FALSE(app.win.divider.dragging);
  EXPECT_DOUBLE_EQ(ratio(), 280.0 / 994);
  EXPECT_TRUE(app.session_dirty);
}

TEST_F(SplitView, ReleaseWithoutADragLeavesTheDivider) {
  pointer(300, 400);  // inside the left pane
  press_split_divider(app, true);
  press_split_divider(app, false);
  EXPECT_DOUBLE_EQ(ratio(), 0.5);
  EXPECT_FALSE(app.session_dirty);
}

TEST_F(SplitView, DoublePressEvensThePanesOnlyWithin450ms) {
  app.win.tabs.split->ratio = 0.3;
  const double gap_x = 100 + 298 + 3;
  pointer(gap_x, 400);
  click();
  app.session_dirty = false;
  desktop.advance(449ms);
  press_split_divider(app, true);
  EXPECT_DOUBLE_EQ(ratio(), 0.5);
  EXPECT_FALSE(app.win.divider.dragging);
  EXPECT_TRUE(app.session_dirty);
  press_split_divider(app, false);

  pointer(600, 400);
  click();
  desktop.advance(450ms);
  press_split_divider(app, true);
  EXPECT_TRUE(app.win.divider.dragging);
  press_split_divider(app, false);
}

TEST_F(SplitView, WindowPointerEventsReachTheDivider) {
  BrowserLoop loop_services;
  native().set_scale(2);
  const uint64_t id = app.win.window->id();
  using platform::WindowEvent;
  ASSERT_TRUE(
      on_window_event(app, loop_services, {.window = id, .kind = WindowEvent::CursorMoved, .cx = 1200, .cy = 800}));
  EXPECT_TRUE(app.win.divider.hovered);
  on_window_event(app, loop_services, {.window = id, .kind = WindowEvent::MouseButton, .button = 1, .flag = true});
  EXPECT_TRUE(app.win.divider.dragging);
  on_window_event(app, loop_services, {.window = id, .kind = WindowEvent::CursorMoved, .cx = 0, .cy = 800});
  on_window_event(app, loop_services, {.window = id, .kind = WindowEvent::MouseButton, .button = 1, .flag = false});
  EXPECT_DOUBLE_EQ(ratio(), 280.0 / 994);
  on_window_event(app, loop_services, {.window = id, .kind = WindowEvent::CursorLeft});
  EXPECT_FALSE(app.win.divider.hovered);
}

TEST_F(SplitView, EndSplitShowsTheActiveTabAlone) {
  end_split(app);
  EXPECT_FALSE(app.win.tabs.split);
  EXPECT_TRUE(shown(a));
  EXPECT_FALSE(shown(b));
  EXPECT_EQ(frame(a), (RectPt{100, 90, 1000, 730}));
  EXPECT_TRUE(app.session_dirty);
  EXPECT_EQ(infos().back(), "thôi xem song song");
}

TEST_F(SplitView, DragOfferShowsThePairAndDropTakesIt) {
  end_split(app);
  offer_split_on_drag(app, c, "left");
  ASSERT_TRUE(app.win.split_pending);
  EXPECT_EQ(app.win.split_pending->a, c);
  EXPECT_EQ(app.win.split_pending->b, a);
  EXPECT_TRUE(shown(c));
  EXPECT_EQ(frame(c), (RectPt{100, 90, 497, 730}));

  start_split_by_drag(app, b);  // not the tab the offer was made for
  EXPECT_FALSE(app.win.split_pending);
  EXPECT_FALSE(app.win.tabs.split);
  EXPECT_FALSE(shown(c));

  offer_split_on_drag(app, c, "right");
  start_split_by_drag(app, c);
  EXPECT_EQ(app.win.tabs.split, (tabs::SplitState{a, c, 0.5}));
  EXPECT_EQ(app.win.tabs.active, c);
}

TEST_F(SplitView, SettingOffStartsNothing) {
  end_split(app);
  app.settings.split_view = false;
  start_split(app, b);
  offer_split_on_drag(app, c, "left");
  split_with_new_tab(app);
  EXPECT_FALSE(app.win.tabs.split);
  EXPECT_FALSE(app.win.split_pending);
  EXPECT_EQ(app.win.tabs.tabs.size(), 3u);
}

TEST_F(SplitView, NewTabBesideTheActiveOne) {
  end_split(app);
  split_with_new_tab(app);
  ASSERT_TRUE(app.win.tabs.split);
  EXPECT_EQ(app.win.tabs.split->a, a);
  EXPECT_EQ(app.win.tabs.active, app.win.tabs.split->b);
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(app.win.tabs.split->b));
}

}  // namespace
}  // namespace orvel::win
