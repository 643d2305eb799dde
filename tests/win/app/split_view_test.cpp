/*
 * Drives the split view on a headless window and checks what the user would see: which tabs' views
 * are shown, where they lie, the resize cursor and the log. The stored split lives in
 * app.win.tabs.split and a pair merely offered during a drag in app.win.split_pending; either
 * decides the layout only while it is the pair on show. The divider works in two steps, a hover
 * that records where the pointer is and a press or release that acts on it. Window state and
 * session are marked dirty separately, so tests clear both flags before the step they examine.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "tab_fixture.h"
#include "win/app/split_divider.h"
#include "win/app/split_layout.h"
#include "win/app/split_view.h"
#include "win/mod/browser_loop.h"
#include "win/mod/handle_event.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/tab_events.h"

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
    // Left, top, right and bottom: 1280 - 100 - 180 leaves 1,000 across and 820 - 90 leaves 730
    // down.
    app.win.insets = {100, 90, 180, 0};
    a = add_tab("https://a.example/");
    b = add_tab("https://b.example/");
    c = add_tab("https://c.example/");
    // The active tab becomes the left pane, so a must be active before the split starts; it is
    // activated again afterwards so that the tests begin with a active.
    activate_tab(app, a);
    start_split(app, b);
    activate_tab(app, a);
    // The set-up marks both flags; cleared, they show only what a test itself changes.
    app.session_dirty = false;
    app.win.state_dirty = false;
  }

  platform::HeadlessWindow& native() { return *desktop.window(app.win.window->id()); }
  std::string window_target() { return "window " + std::to_string(app.win.window->id()); }
  // Needs a stored split, as the optional is read without a check.
  double ratio() const { return app.win.tabs.split->ratio; }
  // A tab that has no view yet counts as not shown.
  bool shown(uint64_t tab) const { return view_of(tab) && !view_of(tab)->hidden(); }
  std::optional<RectPt> frame(uint64_t tab) const { return view_of(tab)->frame(); }

  // The pointer at (x, y) window points, sent in physical pixels.
  void pointer(double x, double y) {
    // At scale 2 the point (600, 400) is sent as (1200, 800), and the divider code has to turn it
    // back into points.
    const double k = app.win.window->scale();
    hover_split_divider(app, x * k, y * k);
  }
  // A press carries no position, so call pointer() first: the press acts where the last hover was.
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
  // The panes share 1,000 - 6 = 994, which makes 497 each, and b starts at 100 + 497 + 6 = 603.
  EXPECT_EQ(frame(a), (RectPt{100, 90, 497, 730}));
  EXPECT_EQ(frame(b), (RectPt{603, 90, 497, 730}));
  const auto lines = infos();
  // Looked for among all the lines, since the set-up goes on after the split starts and may log
  // more.
  EXPECT_NE(std::find(lines.begin(), lines.end(), fmt::format("xem song song: tab {} và tab {}", a, b)), lines.end());
}

TEST_F(SplitView, SwappingTwiceRestoresPanesAndRatio) {
  // Setting the ratio does not lay the panes out; the swap below does. Of 994, 0.3 gives 298.2,
  // rounded to 298, and 0.7 gives 695.8, rounded to 696.
  app.win.tabs.split->ratio = 0.3;
  swap_split_panes(app);
  EXPECT_EQ(app.win.tabs.split, (tabs::SplitState{b, a, 0.7}));
  // Each page keeps its pane's width on its new side.
  EXPECT_EQ(frame(b), (RectPt{100, 90, 696, 730}));
  EXPECT_EQ(frame(a), (RectPt{100 + 696 + 6, 90, 298, 730}));
  EXPECT_TRUE(app.session_dirty);
  swap_split_panes(app);
  ASSERT_TRUE(app.win.tabs.split);
  // The fields are compared one by one because 1 - 0.7 is not exactly 0.3 in floating point, which
  // a comparison of the whole state would reject.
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
  // The pair stays stored while a third tab covers it; that is how activating a pane can bring
  // both back with the old ratio.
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
    // The same points become other pixels at scale 2, so a hover that took pixels for points would
    // miss the gap.
    native().set_scale(k.scale);
    pointer(10, 400);  // away first, so every case starts with the default cursor
    desktop.clear_journal();
    pointer(k.x, k.y);
    EXPECT_EQ(app.win.divider.hovered, k.on) << k.name;
    // The cursor is set only when the hover changes: a move that stays off the divider must not
    // touch the window at all.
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
  // The split is still stored but c covers it, so the place where the gap would be must react
  // neither to the pointer nor to a press.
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
  // The pointer is left of the content itself; the ratio stops at 280 / 994, about 0.28, where the
  // left pane has its minimum width.
  pointer(0, 400);
  EXPECT_DOUBLE_EQ(ratio(), 280.0 / 994);
  EXPECT_EQ(frame(a)->w, 280);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_FALSE(app.session_dirty);  // saved when the drag ends
  press_split_divider(app, false);
  EXPECT_FALSE(app.win.divider.dragging);
  // The release keeps the ratio of the last move and computes no new one.
  EXPECT_DOUBLE_EQ(ratio(), 280.0 / 994);
  EXPECT_TRUE(app.session_dirty);
}

TEST_F(SplitView, ReleaseWithoutADragLeavesTheDivider) {
  // The press finds no divider under the pointer and starts no drag, so the release has nothing to
  // store and must not mark the session dirty.
  pointer(300, 400);  // inside the left pane
  press_split_divider(app, true);
  press_split_divider(app, false);
  EXPECT_DOUBLE_EQ(ratio(), 0.5);
  EXPECT_FALSE(app.session_dirty);
}

TEST_F(SplitView, DoublePressEvensThePanesOnlyWithin450ms) {
  app.win.tabs.split->ratio = 0.3;
  // At a ratio of 0.3 the left pane is 298 wide, so the middle of the gap is at 401.
  const double gap_x = 100 + 298 + 3;
  pointer(gap_x, 400);
  click();
  // Cleared so that the check below shows the double press marking the session, not the first
  // click.
  app.session_dirty = false;
  // The clock moves only through advance(), so the second press comes exactly 449 ms after the
  // first.
  desktop.advance(449ms);
  press_split_divider(app, true);
  EXPECT_DOUBLE_EQ(ratio(), 0.5);
  // The press that evens the panes must not also start a drag, or the next move would pull the
  // divider away from the middle.
  EXPECT_FALSE(app.win.divider.dragging);
  EXPECT_TRUE(app.session_dirty);
  press_split_divider(app, false);

  // The panes are even now, so the gap has moved back to 597 … 603.
  pointer(600, 400);
  click();
  // At 450 ms the limit is reached and the press begins an ordinary drag.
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
  // Window events carry physical pixels: at scale 2, 1200 and 800 are the point (600, 400) in the
  // middle of the gap.
  ASSERT_TRUE(
      on_window_event(app, loop_services, {.window = id, .kind = WindowEvent::CursorMoved, .cx = 1200, .cy = 800}));
  EXPECT_TRUE(app.win.divider.hovered);
  // A button event has no position of its own, so the divider relies on the CursorMoved before it.
  // The flag is true for a press and false for a release.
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
  // The remaining tab takes the whole content area, gap included.
  EXPECT_EQ(frame(a), (RectPt{100, 90, 1000, 730}));
  EXPECT_TRUE(app.session_dirty);
  EXPECT_EQ(infos().back(), "thôi xem song song");
}

TEST_F(SplitView, DragOfferShowsThePairAndDropTakesIt) {
  end_split(app);
  // The side says where the dragged tab goes: on the left c comes first and the active tab a
  // second. The offer is kept apart from the stored split, which stays empty until the drop.
  offer_split_on_drag(app, c, "left");
  ASSERT_TRUE(app.win.split_pending);
  EXPECT_EQ(app.win.split_pending->a, c);
  EXPECT_EQ(app.win.split_pending->b, a);
  EXPECT_TRUE(shown(c));
  EXPECT_EQ(frame(c), (RectPt{100, 90, 497, 730}));

  start_split_by_drag(app, b);  // not the tab the offer was made for
  EXPECT_FALSE(app.win.split_pending);
  EXPECT_FALSE(app.win.tabs.split);
  // Dropping another tab withdraws the offer, so c, shown only for it, has to be hidden again.
  EXPECT_FALSE(shown(c));

  offer_split_on_drag(app, c, "right");
  start_split_by_drag(app, c);
  // Offered on the right, c becomes the second pane, and the drop makes it the active tab.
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
  // With the setting off, split_with_new_tab must not open a tab either, so the three from the
  // set-up remain.
  EXPECT_EQ(app.win.tabs.tabs.size(), 3u);
}

TEST_F(SplitView, NewTabBesideTheActiveOne) {
  end_split(app);
  split_with_new_tab(app);
  ASSERT_TRUE(app.win.tabs.split);
  EXPECT_EQ(app.win.tabs.split->a, a);
  // The new tab takes the right pane and becomes active, while the former active tab stays on the
  // left.
  EXPECT_EQ(app.win.tabs.active, app.win.tabs.split->b);
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(app.win.tabs.split->b));
}

TEST_F(SplitView, FocusInTheOtherPaneMakesItActiveWithoutALayout) {
  // Focus comes through the window's event as the browser dispatches it.
  BrowserLoop loop_services;
  const auto focus = [&](uint64_t tab) {
    handle_user_event(app, loop_services.commands(), AppEvent::ContentFocused{.tab = tab});
  };
  // Cleared so that the empty journals below prove that the focus change neither moved, showed nor
  // hid a view.
  desktop.clear_journal();
  focus(b);
  EXPECT_EQ(app.win.tabs.active, b);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_TRUE(app.session_dirty);
  EXPECT_EQ(app.win.tabs.split, (tabs::SplitState{a, b, 0.5}));
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(b));
  // Both panes are already on screen, so making the other one active changes only the stored
  // state.
  EXPECT_TRUE(ops("view tab-" + std::to_string(a)).empty());
  EXPECT_TRUE(ops("view tab-" + std::to_string(b)).empty());

  struct Case {
    const char* name;
    std::function<void()> arrange;
    uint64_t focused;
    uint64_t active_after;
  };
  // In each of these the focused tab is already active or is not a pane of the pair on show, so
  // the focus must leave the active tab and the session alone.
  const Case cases[] = {
      {"the active pane itself", [] {}, a, a},
      {"a tab that is no pane", [] {}, c, a},
      {"a pane while a third tab is active", [&] { activate_tab(app, c); }, b, c},
      {"a pane while a drag offers a split", [&] { offer_split_on_drag(app, c, "left"); }, b, a},
      {"after the split ended", [&] { end_split(app); }, b, a},
  };
  for (const Case& k : cases) {
    // Puts back the starting state, the split shown with a active and no offer, whatever the case
    // before arranged.
    activate_tab(app, a);
    app.win.split_pending.reset();
    if (!app.win.tabs.split) {
      start_split(app, b);
      activate_tab(app, a);
    }
    k.arrange();
    // Cleared after the arrangement, since activating a tab or ending the split marks the flags
    // itself.
    app.win.state_dirty = false;
    app.session_dirty = false;
    focus(k.focused);
    EXPECT_EQ(app.win.tabs.active, k.active_after) << k.name;
    EXPECT_FALSE(app.session_dirty) << k.name;
  }
}

TEST_F(SplitView, VisibleTabsAndPaneFramesFollowTheShownPair) {
  const RectPt content{100, 90, 1000, 730}, left{100, 90, 497, 730}, right{603, 90, 497, 730}, whole{0, 0, 1280, 820};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<bool> visible;  // a, b, c
    std::vector<RectPt> frames;
  };
  // A tab outside the pair on show gets the full content frame even while it is hidden. In the
  // last case the offered pair c and a replaces the stored one, so b loses its pane although the
  // split is still stored.
  const Case cases[] = {
      {"split with a active", [] {}, {true, true, false}, {left, right, content}},
      {"third tab active", [&] { activate_tab(app, c); }, {false, false, true}, {content, content, content}},
      {"split view off", [&] { app.settings.split_view = false; }, {true, false, false}, {content, content, content}},
      {"overview open", [&] { app.win.overview_open = true; }, {true, false, false}, {content, content, content}},
      // The page in full screen has the whole window.
      {"a page in full screen", [&] { app.win.fullscreen_tab = a; }, {true, false, false}, {whole, whole, whole}},
      {"c dragged to the left of a",
       [&] { offer_split_on_drag(app, c, "left"); },
       {true, false, true},
       {right, content, left}},
  };
  for (const Case& k : cases) {
    // The arrangements change the shared app, so each setting that a case may touch is put back
    // first.
    app.settings.split_view = true;
    app.win.overview_open = false;
    app.win.fullscreen_tab.reset();
    app.win.split_pending.reset();
    activate_tab(app, a);
    k.arrange();
    const uint64_t ids[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(is_tab_visible(app, ids[i]), k.visible[i]) << k.name << " tab " << i;
      EXPECT_EQ(split_pane_frame(app, ids[i]), k.frames[i]) << k.name << " tab " << i;
    }
  }
}

TEST_F(SplitView, LinkOpensBesideItsTab) {
  end_split(app);
  // With b active, the result shows that the pair is built around the tab the link is in and not
  // around the active one.
  activate_tab(app, b);
  const size_t before = app.win.tabs.tabs.size();
  split_with_link(app, a, "https://link.example/");
  ASSERT_EQ(app.win.tabs.tabs.size(), before + 1);
  ASSERT_TRUE(app.win.tabs.split);
  const uint64_t fresh = app.win.tabs.split->b;
  EXPECT_EQ(app.win.tabs.split->a, a);
  EXPECT_EQ(app.win.tabs.active, fresh);
  EXPECT_EQ(tab(fresh).url, "https://link.example/");
  EXPECT_EQ(tab(fresh).opener, a);
  // The new tab is inserted directly after its opener, not at the end of the list.
  EXPECT_EQ(*tabs::tab_index(app.win.tabs, fresh), *tabs::tab_index(app.win.tabs, a) + 1);
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(fresh));
  EXPECT_FALSE(shown(b));
  EXPECT_TRUE(app.session_dirty);
  const auto lines = infos();
  EXPECT_NE(std::find(lines.begin(), lines.end(), fmt::format("xem song song (liên kết): tab {} và tab {}", a, fresh)),
            lines.end());

  // A tab of another window opens nothing.
  split_with_link(app, 999, "https://nowhere.example/");
  EXPECT_EQ(app.win.tabs.tabs.size(), before + 1);
}

TEST_F(SplitView, LinkWithSplitViewOffIsAnOrdinaryForegroundTab) {
  end_split(app);
  app.settings.split_view = false;
  // The link is in b while a is active: the new tab takes b as its opener, comes to the front and
  // hides a.
  split_with_link(app, b, "https://link.example/");
  EXPECT_FALSE(app.win.tabs.split);
  ASSERT_TRUE(app.win.tabs.active);
  const uint64_t fresh = *app.win.tabs.active;
  EXPECT_EQ(tab(fresh).url, "https://link.example/");
  EXPECT_EQ(tab(fresh).opener, b);
  EXPECT_TRUE(shown(fresh));
  EXPECT_FALSE(shown(a));
}

TEST_F(SplitView, LinkThatCannotBePairedIsWarnedAboutAndLeavesTheSplit) {
  // A private tab whose new neighbour gets no view is dropped again, so
  // there is nothing to pair it with.
  const uint64_t hidden = add_tab("https://private.example/", "default", true);
  // Only the next view creation fails, and that is the one for the link's tab.
  desktop.fail_next("create_view", 1, "không có kho riêng tư");
  split_with_link(app, hidden, "https://link.example/");
  // The failure leaves the old pair and its ratio in place, with a active as before.
  EXPECT_EQ(app.win.tabs.split, (tabs::SplitState{a, b, 0.5}));
  EXPECT_EQ(app.win.tabs.active, a);
  const auto warnings = logs.messages(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  // The dropped tab had already been given the next id, which is why the warning names hidden + 1.
  EXPECT_EQ(warnings[0], fmt::format("không ghép được tab {} với tab {} để xem song song", hidden, hidden + 1));
}

TEST_F(SplitView, ASnapshotHidesOnlyAViewThatIsNotOnScreen) {
  // c's view shown only for its snapshot, as the overview does.
  ASSERT_TRUE(ensure_tab_view(app, c));
  app.win.views.at(c).view->place({100, 90, 1000, 730});
  // A snapshot arrives for all three tabs, but only c is neither active nor a pane, so only its
  // view goes back into hiding; hiding a or b would blank a pane in use.
  for (uint64_t id : {a, b, c}) on_thumbnail(app, {.image = {1}, .tab = id});
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(shown(b));
  EXPECT_FALSE(shown(c));
}

}  // namespace
}  // namespace orvel::win
