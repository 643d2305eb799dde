/*
 * Checks the arithmetic that turns an anchor, a size and a placement into a popup's frame, with no
 * window or page involved. The popup is put on the asked side, kept 6 points inside the content
 * area and moved to the other side if it does not fit; if neither side has room, it goes below and
 * may run on to the end of the screen's work area. The result is given in points and again in
 * screen pixels. The cases start from one base input and change what they are about, so the
 * expected numbers can be worked out by hand.
 */
#include "win/app/popup_place.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace orvel::win {
namespace {

// An 800 × 800-point content area at the screen's origin, scale 1; a menu
// button near the top right and a popup 316 × 200.
PopupPlaceInput base(std::string_view placement) {
  // work_area stays unset, so a popup made from this input is limited by the content area until a
  // test supplies a screen.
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
  // Takes a copy of the base input, lets the case change it and returns it, so that no case
  // affects another.
  auto with = [](std::string_view placement, auto change) {
    PopupPlaceInput in = base(placement);
    change(in);
    return in;
  };
  // Worked through: pushed left gives 800 − 316 − 6 = 478, below-end 730 − 316 = 414, and
  // below-center 315 − 158 = 157. A flip above gives 650 − 6 − 200 = 444. "right" keeps a gap of
  // 8, 40 + 200 + 8 = 248, or 400 − 8 − 316 = 76 on the left. A point flips with no gap: 700 − 316
  // = 384 and 700 − 200 = 500.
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
      {"taller than the window, on no known screen: below its anchor, down to the window's bottom",
       with("below", [](auto& in) { in.h = 2000; }), 478, 46, 316, 748},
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
              // The anchor becomes 100,20 with a size of 60 × 60, so the popup starts at 20 + 60 +
              // 6 = 86. Its own size is left alone.
              in.ui_scale = 2;
            }),
       100, 86, 316, 200},
      {"the popup page's own zoom scales its size",
       with("below",
            [](auto& in) {
              in.anchor.x = 100;
              // The zoom is 1.25 / 1, so 316 × 200 grows to 395 × 250 while the anchor keeps its
              // place.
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

// Where a popup fits on neither side of its anchor within the window, it
// goes below the anchor all the same and may reach past the window, down
// to the screen's work area; there it is cut to the room. It never lies
// over its anchor.
TEST(PopupPlace, APopupThatFitsNeitherSideGoesBelowItsAnchor) {
  struct Case {
    const char* name;
    std::string_view placement;
    ipc::Rect anchor;
    double h;
    std::optional<platform::RectPx> work_area;
    double y, height;
  };
  const platform::RectPx screen{0, 0, 1920, 1080}, short_work{0, 0, 1920, 900}, low_work{0, 0, 1920, 500};
  const ipc::Rect button{700, 10, 30, 30};
  // The room below the button is 1080 − 46 − 6 = 1028, or 848 with a work area ending at 900. One
  // ending at 500 would leave less than the window's own 800 − 46 − 6 = 748, so the larger limit
  // holds. For the point, 1080 − 301 − 6 = 773 cuts the 900 asked for. Beside its anchor the popup
  // moves up to 6 and gets 1080 − 12 = 1068.
  const Case cases[] = {
      {"the main menu, below its button past the window", "below-end", button, 773, screen, 46, 773},
      {"no room on the screen either: cut to it", "below-end", button, 2000, screen, 46, 1028},
      {"a work area short of the screen's bottom", "below", button, 2000, short_work, 46, 848},
      {"a work area that ends above the window: the window's bottom", "below", button, 2000, low_work, 46, 748},
      {"fits above: flips above, as before", "below", {100, 650, 30, 30}, 200, screen, 444, 200},
      {"above, fitting only below: below", "above", {100, 40, 30, 30}, 300, screen, 76, 300},
      {"above, fitting neither side: below", "above", {100, 300, 30, 30}, 600, screen, 336, 600},
      {"at a point, fitting neither side: below the point", "point", {100, 300, 0, 0}, 900, screen, 301, 773},
      {"beside its anchor, too tall for the window: from its top", "right", {40, 300, 200, 30}, 1500, screen, 6, 1068},
  };
  for (const Case& c : cases) {
    PopupPlaceInput in = base(c.placement);
    in.anchor = c.anchor;
    in.h = c.h;
    in.work_area = c.work_area;
    const PopupPlacement at = place_popup_frame(in);
    EXPECT_DOUBLE_EQ(at.y, c.y) << c.name;
    EXPECT_DOUBLE_EQ(at.h, c.height) << c.name;
    // It has to end above the anchor or start below it. "right" is exempt, since it stands beside
    // the anchor and may share its height.
    EXPECT_TRUE(at.y >= c.anchor.y + c.anchor.height || at.y + at.h <= c.anchor.y || c.placement == "right")
        << c.name << ": over its anchor";
  }
}

TEST(PopupPlace, AWorkAreaOfAnotherScaleAndOriginReachesAsFarDown) {
  // The content area starts 100 pixels down a screen of scale 2: its
  // 2160-pixel work area ends 1030 points below the area's top.
  PopupPlaceInput in = base("below");
  in.anchor.x = 100;
  in.h = 2000;
  // Both scales are raised together, so the popup page counts as not zoomed and its size stays in
  // plain points.
  in.scale = in.popup_scale = 2;
  in.origin = {0, 100};
  in.work_area = platform::RectPx{0, 0, 3840, 2160};
  const PopupPlacement at = place_popup_frame(in);
  EXPECT_DOUBLE_EQ(at.y, 46);
  EXPECT_DOUBLE_EQ(at.h, 1030 - 6 - 46);
  // In pixels the offset of 46 points is 92 and the 6 points kept free are 12, so the frame ends
  // at 2148.
  EXPECT_EQ(at.frame.y, 100 + 92);
  EXPECT_EQ(at.frame.y + at.frame.h, 2160 - 12);
}

TEST(PopupPlace, FollowsThePagesZoomOnlyWhenItClearlyDiffers) {
  struct Case {
    double popup_scale, scale, zoom;
  };
  // The zoom is popup_scale / scale. A ratio of 1.02 is too close to 1 to count, 0.75 and 2.5 are
  // followed, and 0.7 and 2.6 fall outside the accepted range and give 1, as do zero and NaN.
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
  // At scale 2 the frame starts at 200 + 2 × 100 = 400 and 100 + 2 × 46 = 192. In the last case
  // 200.5 becomes 201 and −301 + 201 = −100; rounding after the addition would turn −100.5 into
  // −101. The width 632.5 becomes 633.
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
    // The popup fits without being pushed left, so its x comes from the anchor and the origin
    // alone.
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
