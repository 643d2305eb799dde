#include "win/app/popup_place.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel::win {
namespace {

// An 800 × 800-point content area at the screen's origin, scale 1; a menu
// button near the top right and a popup 316 × 200.
PopupPlaceInput base(std::string_view placement) {
  return {.placement = placement,
          .w = 316,
          .h = 200,
          .anchor = {700, 10, 30, 30},
          .area_w = 800,
          .area_h = 800,
          .origin = {0, 0},
          .scale = 1,
          .ui_scale = 1,
          .popup_scale = 1};
}

TEST(PopupPlace, PositionsBesideTheAnchorAndKeepsInsideTheWindow) {
  struct Case {
    const char* name;
    PopupPlaceInput in;
    double x, y, w, h;
  };
  auto with = [](std::string_view placement, auto change) {
    PopupPlaceInput in = base(placement);
    change(in);
    return in;
  };
  const Case cases[] = {
      {"below: left edges, 6 below", with("below", [](auto& in) { in.anchor.x = 100; }), 100, 46, 316, 200},
      {"unknown text places like below", with("sideways", [](auto& in) { in.anchor.x = 100; }), 100, 46, 316, 200},
      {"below, pushed left of the window's edge", base("below"), 478, 46, 316, 200},
      {"below-end: right edges aligned", base("below-end"), 414, 46, 316, 200},
      {"below-center", with("below-center", [](auto& in) { in.anchor.x = 300; }), 157, 46, 316, 200},
      {"above",
       with("above",
            [](auto& in) {
              in.anchor = {100, 500, 30, 30};
            }),
       100, 294, 316, 200},
      {"taller than the window: 12 points short of it, at the top", with("below", [](auto& in) { in.h = 2000; }), 478,
       6, 316, 788},
      {"a tiny report grows to 10 × 10",
       with("below",
            [](auto& in) {
              in.w = in.h = 4;
              in.anchor.x = 100;
            }),
       100, 46, 10, 10},
      {"too low: flips above the anchor",
       with("below",
            [](auto& in) {
              in.anchor = {100, 650, 30, 30};
            }),
       100, 444, 316, 200},
      {"right: beside the anchor",
       with("right",
            [](auto& in) {
              in.anchor = {40, 100, 200, 30};
            }),
       248, 100, 316, 200},
      {"right near the right edge: left of the anchor",
       with("right",
            [](auto& in) {
              in.anchor = {400, 100, 200, 30};
            }),
       76, 100, 316, 200},
      {"right near the bottom: shifted up, not flipped",
       with("right",
            [](auto& in) {
              in.anchor = {40, 700, 200, 30};
            }),
       248, 594, 316, 200},
      {"point: 1 right of and below it",
       with("point",
            [](auto& in) {
              in.anchor = {100, 100, 0, 0};
            }),
       101, 101, 316, 200},
      {"point near the bottom right: up and to the left",
       with("point",
            [](auto& in) {
              in.anchor = {700, 700, 0, 0};
            }),
       384, 500, 316, 200},
      {"the chrome page's zoom scales the anchor",
       with("below",
            [](auto& in) {
              in.anchor = {50, 10, 30, 30};
              in.ui_scale = 2;
            }),
       100, 86, 316, 200},
      {"the popup page's own zoom scales its size",
       with("below",
            [](auto& in) {
              in.anchor.x = 100;
              in.popup_scale = 1.25;
            }),
       100, 46, 395, 250},
  };
  for (const Case& c : cases) {
    const PopupPlacement at = place_popup_frame(c.in);
    EXPECT_DOUBLE_EQ(at.x, c.x) << c.name;
    EXPECT_DOUBLE_EQ(at.y, c.y) << c.name;
    EXPECT_DOUBLE_EQ(at.w, c.w) << c.name;
    EXPECT_DOUBLE_EQ(at.h, c.h) << c.name;
  }
}

TEST(PopupPlace, FollowsThePagesZoomOnlyWhenItClearlyDiffers) {
  struct Case {
    double popup_scale, scale, zoom;
  };
  const Case cases[] = {
      {2.0, 2.0, 1}, {2.5, 2.0, 1.25}, {2.04, 2.0, 1}, {1.0, 1.0, 1}, {1.5, 2.0, 0.75},
      {1.4, 2.0, 1}, {2.5, 1.0, 2.5},  {2.6, 1.0, 1},  {0.0, 1.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(popup_zoom(c.popup_scale, c.scale), c.zoom) << c.popup_scale << " on " << c.scale;
}

TEST(PopupPlace, TheFrameIsInScreenPixelsFromTheContentAreasOrigin) {
  struct Case {
    const char* name;
    platform::PointPx origin;
    double scale, anchor_x, w;
    platform::RectPx frame;
  };
  const Case cases[] = {
      {"scale 1 at an offset", {200, 100}, 1, 100, 316, {300, 146, 316, 200}},
      {"scale 2 doubles offsets and size", {200, 100}, 2, 100, 316, {400, 192, 632, 400}},
      // 100.25 × 2 = 200.5 rounds away from zero, before the origin is added.
      {"half a pixel rounds away from zero", {-301, 0}, 2, 100.25, 316.25, {-100, 92, 633, 400}},
  };
  for (const Case& c : cases) {
    PopupPlaceInput in = base("below");
    in.origin = c.origin;
    in.scale = in.popup_scale = c.scale;
    in.area_w = 1600;
    in.anchor.x = c.anchor_x;
    in.w = c.w;
    const platform::RectPx f = place_popup_frame(in).frame;
    EXPECT_EQ(f.x, c.frame.x) << c.name;
    EXPECT_EQ(f.y, c.frame.y) << c.name;
    EXPECT_EQ(f.w, c.frame.w) << c.name;
    EXPECT_EQ(f.h, c.frame.h) << c.name;
  }
}

}  // namespace
}  // namespace orvel::win
