/*
 * Checks the arithmetic that places windows, with plain values and no desktop. The place functions
 * take a source window, saved values or a screen and give a WindowPlace: an optional corner in
 * screen pixels and a size in points. The corner is empty when it is unknown or too far off the
 * screens.
 */
#include "win/multiwin/window_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orvel::win {
namespace {

using platform::PointPx;
using platform::RectPx;
using platform::Screen;

const std::vector<Screen> kOneScreen{{RectPx{0, 0, 1920, 1080}, 1.0}};

TEST(WindowGeometry, NewAndTornOffWindows) {
  struct Case {
    const char* name;
    SourceWindow source;
    std::optional<PointPx> cursor;
    WindowPlace expected;
  };
  // Points become pixels by the source's factor: 100 + 36 × 2 = 172, and under the pointer 500 −
  // 150 × 2 = 200 and 300 − 20 × 2 = 260. Sizes go the other way, 2000 / 2 = 1000, and are raised
  // to at least 640 × 420.
  const Case cases[] = {
      {"1000 × 700 at (100, 100), 2×",
       {2, {100, 100, 2000, 1400}, PointPx{100, 100}},
       {},
       {PointPx{172, 172}, 1000, 700}},
      {"the second, from the first",
       {2, {172, 172, 2000, 1400}, PointPx{172, 172}},
       {},
       {PointPx{244, 244}, 1000, 700}},
      {"zoomed", {1, {0, 0, 1920, 1080}, PointPx{0, 0}, true}, {}, {PointPx{36, 36}, 1180, 760}},
      {"smaller than the minimum", {1, {0, 0, 600, 400}, PointPx{10, 20}}, {}, {PointPx{46, 56}, 640, 420}},
      {"outer position unknown", {1, {0, 0, 800, 600}, std::nullopt}, {}, {std::nullopt, 800, 600}},
      {"torn off under the pointer, 2×",
       {2, {0, 0, 2000, 1400}, PointPx{0, 0}},
       PointPx{500, 300},
       {PointPx{200, 260}, 1000, 700}},
  };
  for (const Case& c : cases) {
    const WindowPlace got = c.cursor ? tab_window_place(c.source, c.cursor) : new_window_place(c.source);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(WindowGeometry, RestoredWindows) {
  struct Case {
    const char* name;
    double w, h;
    int32_t x, y;
    WindowPlace expected;
  };
  // One side under 480 × 360 throws both away, so 479 × 900 becomes 1180 × 760. The left edge may
  // lie 50 px outside, but must be more than 100 px from the right edge. The pair −1, −1 means no
  // position, though x = −1 is within the 50.
  const Case cases[] = {
      {"saved 400 × 300", 400, 300, 10, 10, {PointPx{10, 10}, 1180, 760}},
      {"saved 479 × 900", 479, 900, 10, 10, {PointPx{10, 10}, 1180, 760}},
      {"saved 480 × 360", 480, 360, 10, 10, {PointPx{10, 10}, 480, 360}},
      {"on a screen that is gone", 900, 700, 2500, 100, {std::nullopt, 900, 700}},
      {"50 px left of the screen", 900, 700, -50, 0, {PointPx{-50, 0}, 900, 700}},
      {"51 px left of the screen", 900, 700, -51, 0, {std::nullopt, 900, 700}},
      {"100 px from the right edge", 900, 700, 1820, 0, {std::nullopt, 900, 700}},
      {"never saved", 900, 700, -1, -1, {std::nullopt, 900, 700}},
  };
  for (const Case& c : cases) EXPECT_EQ(restored_window_place(c.w, c.h, c.x, c.y, kOneScreen), c.expected) << c.name;
}

TEST(WindowGeometry, SmallWindowsCascadeAndStartOverAfterSix) {
  const Screen screen{RectPx{0, 0, 1920, 1080}, 1.0};
  // 1920 − 480 − 32 = 1408; the next step goes 28 px left and 28 down.
  EXPECT_EQ(small_window_place(screen, 0), (WindowPlace{PointPx{1408, 72}, 480, 700}));
  EXPECT_EQ(small_window_place(screen, 1), (WindowPlace{PointPx{1380, 100}, 480, 700}));
  EXPECT_EQ(small_window_place(screen, 6), small_window_place(screen, 0));
  // Never left of the screen, however narrow it is.
  const Screen narrow{RectPx{100, 0, 300, 400}, 1.0};
  // Unclamped, step 5 would be at 400 − 480 − 32 − 5 × 28 = −252, while the screen begins at 100.
  EXPECT_EQ(small_window_place(narrow, 5).pos->x, 100);
  EXPECT_EQ(small_window_place(std::nullopt, 3), (WindowPlace{std::nullopt, 480, 680}));
  const std::vector<Screen> two{{RectPx{0, 0, 1920, 1080}, 1.0}, {RectPx{1920, 0, 2880, 1800}, 2.0}};
  // A screen's left edge belongs to it and its right edge does not, so x = 1920 is on the second
  // one alone.
  EXPECT_EQ(screen_at({1920, 0}, two)->scale, 2.0);
  EXPECT_EQ(screen_at({1919, 1079}, two)->scale, 1.0);
  EXPECT_FALSE(screen_at({-1, 0}, two));
}

TEST(WindowGeometry, PeekWindowsCentreOverThePageArea) {
  struct Case {
    const char* name;
    SourceWindow source;
    WindowPlace expected;
  };
  // At factor 2 from (10, 20) the corner is 10 + 180 × 2 = 370 and 20 + 104 × 2 = 228. For a width
  // of 500, 84 % is 420, and the window takes 500 − 2 × 20 = 460 instead.
  const Case cases[] = {
      {"1600 × 1000, top inset 90", {1, {0, 0, 1600, 1000}, {}, false, 90}, {PointPx{180, 104}, 1240, 882}},
      {"the same at 2× from (10, 20)", {2, {10, 20, 3200, 2000}, {}, false, 90}, {PointPx{370, 228}, 1240, 882}},
      {"1000 wide", {1, {0, 0, 1000, 800}, {}, false, 90}, {PointPx{80, 104}, 840, 682}},
      {"500 wide, 84 % is too narrow", {1, {0, 0, 500, 800}, {}, false, 90}, {PointPx{20, 104}, 460, 682}},
  };
  for (const Case& c : cases) EXPECT_EQ(peek_window_place(c.source), c.expected) << c.name;
}

// Converting a double that is NaN or out of range to an integer is undefined in C++, which is why
// these inputs have set results. Halves round away from zero: 2.5 gives 3.
TEST(WindowGeometry, ConversionsClampAndTreatNaNAsZero) {
  EXPECT_EQ(trunc_px(-1.9), -1);
  EXPECT_EQ(round_px(-1.5), -2);
  EXPECT_EQ(round_px(2.5), 3);
  EXPECT_EQ(trunc_px(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(trunc_px(1e12), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(trunc_px(-1e12), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace orvel::win
