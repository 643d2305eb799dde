/*
 * Checks the "split" part of the state message: which two tabs are paired, whether their panes are
 * shown, and the rectangles the chrome page lays out. A test changes the window or the settings in
 * place and calls state(), which sends the message and parses it back from the script the chrome
 * view evaluated, so the numbers are compared as the page gets them. Each call sends again, so it
 * has to come after the change it should show. The last test calls split_rect_json directly, with
 * no window.
 */
#include <gtest/gtest.h>

#include "ui_state_fixture.h"
#include "win/app/ui_state_parts.h"

namespace orvel::win {
namespace {

using testing::StateWindow;

// The values are doubles, yet they compare equal to whole numbers in the parsed message because
// nlohmann::json compares numbers by value across its number types.
nlohmann::json rect(double x, double y, double w, double h) {
  return {{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The 1280 × 820 window with a content area 1,000 wide at x = 100 under a
// 90-point chrome band: 730 high.
class SplitState : public StateWindow {
 protected:
  uint64_t a = 0, b = 0;
  SplitState() {
    // Left, top, right, bottom: 1280 - 100 - 180 leaves 1000 across and 820 - 90 - 0 leaves 730
    // down.
    app.win.insets = {100, 90, 180, 0};
    a = add_tab("https://a.example/");
    b = add_tab("https://b.example/");
    app.win.tabs.split = tabs::SplitState{a, b, 0.5};
    // The active tab has to be one of the pair, or the panes are not shown.
    app.win.tabs.active = a;
  }
};

TEST_F(SplitState, PanesOfAContentAreaThousandWide) {
  const nlohmann::json split = state()["split"];
  EXPECT_EQ(split["shown"], true);
  EXPECT_EQ(split["pair"], nlohmann::json::array({a, b}));
  EXPECT_EQ(split["a"], a);
  EXPECT_EQ(split["b"], b);
  // The 6-point gap comes off the width first: (1000 - 6) * 0.5 = 497 for each pane, so the gap
  // starts at 100 + 497 = 597 and the right pane at 603.
  EXPECT_EQ(split["left"], rect(100, 90, 497, 730));
  EXPECT_EQ(split["gap"], rect(597, 90, 6, 730));
  EXPECT_EQ(split["right"], rect(603, 90, 497, 730));
  EXPECT_EQ(split["drop"], rect(100, 90, 1000, 730));
  EXPECT_EQ(split["win"], (nlohmann::json{{"w", 1280}, {"h", 820}}));
  EXPECT_TRUE(split["preview"].is_null());
}

// 0.05 * 994 = 49.7 is raised to 280, and 0.95 * 994 = 944.3 is cut to 994 - 280 = 714 so that the
// right pane keeps its 280. A ratio that is not a number acts as an even split.
TEST_F(SplitState, PaneWidthsKeepTheirBounds) {
  struct Case {
    const char* name;
    double ratio;
    double left_w;
  };
  // 994 points for the panes; each keeps at least 280.
  const Case cases[] = {
      {"narrow left pane", 0.05, 280},
      {"narrow right pane", 0.95, 714},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 497},
      {"rounded down", 0.3, 298},   // 298.2
      {"rounded up", 0.6005, 597},  // 596.897
  };
  for (const auto& c : cases) {
    app.win.tabs.split->ratio = c.ratio;
    const nlohmann::json split = state()["split"];
    EXPECT_EQ(split["left"]["w"], c.left_w) << c.name;
    EXPECT_EQ(split["gap"]["x"], 100 + c.left_w) << c.name;
    EXPECT_EQ(split["gap"]["w"], 6) << c.name;
    EXPECT_EQ(split["right"]["x"], 100 + c.left_w + 6) << c.name;
    // The right pane takes what the left one leaves, so the parts still add up after rounding: 298
    // + 6 + 696 = 1000.
    EXPECT_EQ(split["right"]["w"], 994 - c.left_w) << c.name;
  }
}

TEST_F(SplitState, HalfPointRoundsAwayFromZero) {
  app.win.insets.right = 181;  // 999 wide: 993 for the panes, 496.5 each
  const nlohmann::json split = state()["split"];
  // Only the left width is rounded; the right one is the rest, 993 - 497 = 496. Rounding both
  // would give 497 + 6 + 497 = 1000, one more than there is.
  EXPECT_EQ(split["left"], rect(100, 90, 497, 730));
  EXPECT_EQ(split["right"], rect(603, 90, 496, 730));
}

TEST_F(SplitState, ChromeZoomDividesEveryRectangle) {
  app.win.ui_scale = 2;
  const nlohmann::json split = state()["split"];
  // The division comes after the rounding: 497 / 2 = 248.5 keeps its half.
  EXPECT_EQ(split["left"], rect(50, 45, 248.5, 365));
  EXPECT_EQ(split["drop"], rect(50, 45, 500, 365));
  EXPECT_EQ(split["win"], (nlohmann::json{{"w", 640}, {"h", 410}}));
  app.win.ui_scale = 0;
  EXPECT_EQ(state()["split"]["left"], rect(100, 90, 497, 730));
}

TEST_F(SplitState, PageFullscreenHidesThePanesButKeepsThePair) {
  app.win.fullscreen_tab = a;
  const nlohmann::json split = state()["split"];
  EXPECT_EQ(split["shown"], false);
  for (const char* key : {"a", "b", "left", "right", "gap"}) EXPECT_TRUE(split[key].is_null()) << key;
  EXPECT_EQ(split["pair"], nlohmann::json::array({a, b}));
  // The page fills the window; dropping stays below the chrome band.
  EXPECT_EQ(split["drop"], rect(0, 90, 1280, 730));
}

TEST_F(SplitState, WhichPairIsShown) {
  struct Case {
    const char* name;
    bool split_view;
    bool overview;
    // Only its presence counts: the loop then activates the third tab, and the 1 is not used as an
    // id.
    std::optional<uint64_t> active_other;
    bool pending;
    bool shown;
    bool pair;
  };
  // The pending row has to stay last: split_pending is not cleared, so a row after it would see
  // the offered pair too.
  const Case cases[] = {
      {"split view off", false, false, std::nullopt, false, false, false},
      {"overview open", true, true, std::nullopt, false, false, true},
      {"another tab active", true, false, 1, false, false, true},
      {"offered while dragging", true, false, 1, true, true, true},
  };
  const uint64_t c_tab = add_tab("https://c.example/");
  for (const auto& c : cases) {
    app.settings.split_view = c.split_view;
    app.win.overview_open = c.overview;
    app.win.tabs.active = c.active_other ? c_tab : a;
    // The offered pair takes the place of the stored one: a becomes the dragged tab, b stays, and
    // the panes are shown although the active tab is outside the stored pair.
    if (c.pending) app.win.split_pending = SplitPending{.dragged = c_tab, .a = c_tab, .b = b, .ratio = 0.5};
    const nlohmann::json split = state()["split"];
    EXPECT_EQ(split["shown"], c.shown) << c.name;
    EXPECT_EQ(split["pair"].is_null(), !c.pair) << c.name;
    EXPECT_EQ(split["enabled"], c.split_view) << c.name;
    if (c.pending) {
      EXPECT_EQ(split["preview"], c_tab) << c.name;
      EXPECT_EQ(split["a"], c_tab) << c.name;
    }
  }
}

TEST(SplitRectJson, ScaleNotAboveZeroCountsAsOne) {
  EXPECT_EQ(split_rect_json({10, 20, 30, 40}, 0), rect(10, 20, 30, 40));
  EXPECT_EQ(split_rect_json({10, 20, 30, 40}, -2), rect(10, 20, 30, 40));
  EXPECT_EQ(split_rect_json({10, 20, 30, 40}, 2), rect(5, 10, 15, 20));
}

}  // namespace
}  // namespace orvel::win
