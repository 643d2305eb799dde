/*
 * Checks the arithmetic of two panes side by side with plain rectangles and no window: pane widths
 * from a ratio, a ratio from the pointer, and whether the pointer is on the divider. The gap takes
 * 6 points, and the ratio is the left pane's share of what remains, so a content area 1,000 wide
 * has 994 to share. A pane is at least 280 wide, or half of the shared width where that is less.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "win/app/split_geometry.h"

namespace orvel::win {
namespace {

using platform::RectPt;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SplitGeometry, PaneWidthsStayWithinTheirBounds) {
  struct Case {
    const char* name;
    double width, ratio, left, right;
  };
  // At 2,000 wide the panes share 1,994: a ratio of 0.05 asks for 99.7, is raised to 280 and
  // leaves 1,714. At 400 wide half of 394 is 197, below 280, so every ratio gives even panes.
  const Case cases[] = {
      {"400 wide, narrow ratio: both at the minimum", 400, 0.05, 197, 197},
      {"400 wide, even", 400, 0.5, 197, 197},
      {"400 wide, wide ratio", 400, 0.95, 197, 197},
      {"2000 wide, narrow ratio: minimum 280", 2000, 0.05, 280, 1714},
      {"2000 wide, wide ratio: maximum 1714", 2000, 0.95, 1714, 280},
      {"2000 wide, even", 2000, 0.5, 997, 997},
      {"ratio not finite counts as even", 1000, kNaN, 497, 497},
      {"narrower than the gap: panes of 1", 4, 0.5, 1, 1},
  };
  for (const Case& c : cases) {
    const SplitPanes p = split_panes({10, 90, c.width, 500}, c.ratio);
    EXPECT_EQ(p.left.w, c.left) << c.name;
    EXPECT_EQ(p.right.w, c.right) << c.name;
    EXPECT_EQ(p.left.x, 10) << c.name;
    // The right pane ends at the content's edge, except where the content is narrower than the
    // gap: its width of 1 may then reach past that edge.
    EXPECT_EQ(p.right.x + p.right.w, std::max(10 + c.width, p.right.x + 1)) << c.name;
    EXPECT_EQ(p.gap.x, 10 + p.left.w) << c.name;
  }
}

TEST(SplitGeometry, DividerFromPointer) {
  struct Case {
    const char* name;
    double x;
    std::optional<double> ratio;
  };
  const RectPt content{100, 90, 1000, 730};
  // The panes share 994, so the largest left pane is 994 - 280 = 714. A pointer at 503 lies 403
  // into the content; taking off half the gap gives 400.
  const Case cases[] = {
      {"far left holds the minimum pane", 0, 280.0 / 994},
      {"far right holds the maximum pane", 5000, 714.0 / 994},
      {"the pointer holds the middle of the gap", 100 + 400 + 3, 400.0 / 994},
      {"not finite gives nothing", kNaN, std::nullopt},
      {"infinite gives nothing", std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> r = divider_ratio(content, c.x);
    // Stops here on a mismatch, since a ratio is expected only for a finite pointer position.
    ASSERT_EQ(r.has_value(), c.ratio.has_value()) << c.name;
    if (r) {
      EXPECT_DOUBLE_EQ(*r, *c.ratio) << c.name;
    }
  }
  // A content area too narrow for any pane still keeps the stored ratio
  // within its bounds.
  const std::optional<double> tiny = divider_ratio({0, 0, 2, 10}, -50);
  ASSERT_TRUE(tiny);
  EXPECT_GE(*tiny, 0.05);
  EXPECT_LE(*tiny, 0.95);
}

TEST(SplitGeometry, DividerHitZone) {
  // 1,000 wide at x = 100, even: the gap spans 597 … 603.
  const RectPt content{100, 90, 1000, 730};
  struct Case {
    const char* name;
    double x, y;
    bool on;
  };
  // The zone is the gap and 1 point on either side, so 596 … 604. Vertically it runs from 90 to 90
  // + 730 = 820, both ends included.
  const Case cases[] = {
      {"middle of the gap", 600, 400, true},          {"1 point left of the gap", 596, 400, true},
      {"1 point right of the gap", 604, 400, true},   {"2 points left of the gap", 595, 400, false},
      {"2 points right of the gap", 605, 400, false}, {"on the top inset's edge", 600, 90, true},
      {"above the top inset", 600, 89, false},        {"at the content's bottom", 600, 820, true},
      {"below the content", 600, 821, false},
  };
  for (const Case& c : cases) EXPECT_EQ(on_divider(content, 0.5, 90, c.x, c.y), c.on) << c.name;
  // A chrome band reaching lower than the content's top keeps the pointer out.
  EXPECT_FALSE(on_divider(content, 0.5, 120, 600, 100));
}

}  // namespace
}  // namespace orvel::win
