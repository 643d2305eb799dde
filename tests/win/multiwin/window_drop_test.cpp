/*
 * Puts tabs into windows that already stand, in two ways. drop_dragged_window takes the id of a
 * window dragged by its only tab and, if the pointer is over another window's tab strip, moves the
 * tab there. merge_window_into takes the active peek window and moves its page to its parent or,
 * failing that, to the newest normal window. Both ways the same page object moves, the emptied
 * window closes and the receiving window is the newest in app.focus_order. If nothing fits, the
 * windows stay as they are.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "win/multiwin/window_drag.h"
#include "win/multiwin/window_merge.h"
#include "win/multiwin/windows_fixture.h"

namespace orvel::win {
namespace {

using DroppingTabs = testing::Windows;

using ::testing::ElementsAre;

// pointer is in screen pixels; insets are in points, left first and top second.
struct DropCase {
  const char* name;
  TabLayout layout;
  double scale;
  Insets insets;
  platform::PointPx pointer;
  bool minimized;
  bool dropped;
};

// Window 0 (1280 × 820 points at (0, 0)) is the target; window 1, far to
// the right, was dragged by its only tab.
TEST_F(DroppingTabs, ADraggedWindowDropsItsTabOnAStrip) {
  // The top strip reaches down 46 points or to the top inset, whichever is less: with inset 30, y
  // = 35 is outside. At factor 2, y = 91 is 45.5 points and inside. In the vertical layout the
  // left inset counts instead, so x = 250 misses a strip of 200.
  const DropCase cases[] = {
      {"top strip", TabLayout::Horizontal, 1, {0, 90, 0, 0}, {300, 20}, false, true},
      {"below the 46-point band", TabLayout::Horizontal, 1, {0, 90, 0, 0}, {300, 50}, false, false},
      {"below a lower chrome", TabLayout::Horizontal, 1, {0, 30, 0, 0}, {300, 35}, false, false},
      {"top strip at scale 2", TabLayout::Horizontal, 2, {0, 90, 0, 0}, {300, 91}, false, true},
      {"left strip", TabLayout::Vertical, 1, {200, 40, 0, 0}, {150, 600}, false, true},
      {"beside the left strip", TabLayout::Vertical, 1, {200, 40, 0, 0}, {250, 20}, false, false},
      {"over the page", TabLayout::Horizontal, 1, {0, 90, 0, 0}, {600, 500}, false, false},
      {"over a minimised window", TabLayout::Horizontal, 1, {0, 90, 0, 0}, {300, 20}, true, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A row that does not drop leaves window 1 behind, which would clash with the one parked
    // below.
    app.windows.clear();
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.focus_order = {0};
    const uint64_t own = open("https://a.vn/");
    app.settings.tab_layout = c.layout;
    app.win.insets = c.insets;
    native(0).set_scale(c.scale);
    native(0).set_outer_pos({0, 0});
    app.win.window->set(platform::Window::Minimized, c.minimized);
    park(1, {}, {"https://b.vn/"});
    native(1).set_outer_pos({3000, 0});
    const uint64_t dragged = window(1).tabs.tabs.front().id;
    platform::HeadlessView* page = view_of(dragged);
    desktop.set_cursor(c.pointer);

    drop_dragged_window(app, 1);

    EXPECT_EQ(app.win.id, 0u);
    if (c.dropped) {
      EXPECT_THAT(infos(), ::testing::Contains(fmt::format("thả tab {} vào cửa sổ 0", dragged)));
      EXPECT_FALSE(exists(1));
      EXPECT_EQ(tab_ids(0), (std::vector<uint64_t>{own, dragged}));
      EXPECT_EQ(app.win.tabs.active, dragged);
      EXPECT_EQ(view_of(dragged), page);
      EXPECT_EQ(&page->window(), &native(0));
      EXPECT_THAT(app.focus_order, ElementsAre(0u));
    } else {
      ASSERT_TRUE(exists(1));
      EXPECT_EQ(tab_ids(1), std::vector<uint64_t>{dragged});
      EXPECT_EQ(tab_ids(0), std::vector<uint64_t>{own});
    }
  }
}

TEST_F(DroppingTabs, AWindowWithTwoTabsIsNeverDropped) {
  open("https://a.vn/");
  park(1, {}, {"https://b.vn/", "https://c.vn/"});
  // The pointer is over window 0's strip, where a single tab would drop, so the second tab alone
  // decides.
  desktop.set_cursor({300, 20});
  drop_dragged_window(app, 1);
  EXPECT_EQ(tab_ids(1).size(), 2u);
  EXPECT_EQ(tab_ids(0).size(), 1u);
}

// The most recently focused window under the pointer takes the tab.
TEST_F(DroppingTabs, TheNewestFocusedWindowUnderThePointerTakesTheTab) {
  open("https://a.vn/");
  park(1, {}, {"https://b.vn/"});
  park(2, {}, {"https://c.vn/"});
  // Oldest first. Window 2 is the dragged one and is passed over, so window 1 is next from the end
  // and wins over window 0.
  app.focus_order = {0, 1, 2};
  desktop.set_cursor({300, 20});  // over windows 0 and 1 alike
  const uint64_t dragged = window(2).tabs.tabs.front().id;
  drop_dragged_window(app, 2);
  EXPECT_EQ(tab_ids(1).back(), dragged);
  EXPECT_EQ(tab_ids(0).size(), 1u);
  EXPECT_FALSE(exists(2));
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_EQ(app.focus_order.back(), 1u);
}

struct MergeCase {
  const char* name;
  bool parent_alive;
  uint32_t target;
};

TEST_F(DroppingTabs, APeekWindowMergesIntoItsParentOrTheNewestNormalWindow) {
  const MergeCase cases[] = {
      {"parent open", true, 1},
      {"parent closed", false, 3},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    app.windows.clear();
    app.win = make_window(0, WindowKind::Normal);
    open("https://a.vn/");
    if (c.parent_alive) park(1, {}, {"https://b.vn/"});
    park(3, {}, {"https://c.vn/"});
    park(2, {WindowKind::Peek, 1}, {"https://peek.vn/"});
    // By this order window 3 is the newest. An open parent, window 1, is chosen although it is the
    // oldest; when it is closed its id is still listed but names no window, and 3 is taken.
    app.focus_order = {1, 0, 3};
    const uint64_t peeked = window(2).tabs.tabs.front().id;
    platform::HeadlessView* page = view_of(peeked);
    ASSERT_TRUE(switch_to_window(app, 2));

    merge_window_into(app);

    EXPECT_EQ(app.win.id, c.target);
    EXPECT_FALSE(exists(2));
    EXPECT_EQ(tab_ids(c.target).back(), peeked);
    EXPECT_EQ(view_of(peeked), page);
    EXPECT_EQ(&page->window(), &native(c.target));
    EXPECT_EQ(app.focus_order.back(), c.target);
    EXPECT_THAT(infos(),
                ::testing::Contains(fmt::format("chuyển trang của cửa sổ 2 (peek) thành tab của cửa sổ {}", c.target)));
    EXPECT_TRUE(app.reopen.empty());  // a peek window's page is not closed
  }
}

TEST_F(DroppingTabs, ANormalWindowIsNotMerged) {
  open("https://a.vn/");
  park(1, {}, {"https://b.vn/"});
  // The active window 0 is a normal one, so the call leaves both windows alone.
  merge_window_into(app);
  EXPECT_TRUE(exists(1));
  EXPECT_EQ(tab_ids(0).size(), 1u);
}

}  // namespace
}  // namespace orvel::win
