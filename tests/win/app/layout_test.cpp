/*
 * Checks how the window's size, insets, side panel and fullscreen state become the rectangles of
 * the page and the chrome, and which insets a window starts with. The cases write their state
 * straight into the App and the headless window, then compare the computed points exactly. One App
 * serves all cases of a test, so the loops set again each input they vary. The last test needs no
 * window and works from a Settings value alone.
 */
#include "win/app/layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/headless/headless_platform.h"
#include "win/app/initial_insets.h"

namespace orvel::win {
namespace {

using platform::RectPt;

// The active window of an App: a 1280 × 820-point native window of the
// double, whose scale factor the tests set.
class Layout : public ::testing::Test {
 protected:
  // The order of these members matters: loop is built on desktop and app on both, so they are
  // constructed before app and destroyed after it.
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};
  platform::HeadlessWindow* native = nullptr;

  void SetUp() override { open(1280, 820); }

  void open(double w, double h) {
    // Assigning replaces the previous window, so native has to be looked up again by the new id.
    app.win.window = std::move(desktop.create_window({.title = "Orvel Browser", .w = w, .h = h}).value());
    native = desktop.window(app.win.window->id());
  }
};

TEST_F(Layout, ContentRectangle) {
  struct Case {
    const char* name;
    Insets insets;
    RectPt rect;
    double scale = 1;
    bool side = false;
    bool overview = false;
    bool safe_mode = false;
    bool fullscreen = false;
    std::optional<uint64_t> fullscreen_tab = std::nullopt;
  };
  // Insets read left, top, right, bottom: the page is 1280 − 6 − 6 = 1268 wide and 820 − 90 − 6 =
  // 724 high.
  const Insets start{6, 90, 6, 6};
  // An open panel takes 386 points, 1280 − 386 = 894, unless the overview, safe mode or fullscreen
  // rules it out. A size that would turn negative, such as 1280 − 700 − 700, becomes 1, while the
  // origin still follows the insets.
  const Case cases[] = {
      {"chrome above", {0, 90, 0, 0}, {0, 90, 1280, 730}},
      {"chrome above, scale 2", {0, 90, 0, 0}, {0, 90, 1280, 730}, 2},
      {"chrome above, scale 1.25", {0, 90, 0, 0}, {0, 90, 1280, 730}, 1.25},
      {"start insets", start, {6, 90, 1268, 724}},
      {"start insets, scale 2", start, {6, 90, 1268, 724}, 2},
      {"vertical start insets", {270, 50, 6, 6}, {270, 50, 1004, 764}},
      {"side panel", {0, 90, 0, 0}, {0, 90, 894, 730}, 1, true},
      {"side panel, scale 2", {0, 90, 0, 0}, {0, 90, 894, 730}, 2, true},
      {"side panel under the overview", {0, 90, 0, 0}, {0, 90, 1280, 730}, 1, true, true},
      {"side panel in safe mode", {0, 90, 0, 0}, {0, 90, 1280, 730}, 1, true, false, true},
      {"window fullscreen", start, {0, 0, 1280, 820}, 1, true, false, false, true},
      {"window fullscreen, scale 2", start, {0, 0, 1280, 820}, 2, false, false, false, true},
      {"page fullscreen", start, {0, 0, 1280, 820}, 1, true, false, false, false, 7},
      {"insets wider than the window", {700, 500, 700, 400}, {700, 500, 1, 1}},
      {"side panel wider than the room", {900, 90, 0, 0}, {900, 90, 1, 730}, 1, true},
  };
  for (const Case& c : cases) {
    native->set_scale(c.scale);
    app.win.insets = c.insets;
    app.win.overview_open = c.overview;
    app.safe_mode = c.safe_mode;
    app.win.fullscreen = c.fullscreen;
    app.win.fullscreen_tab = c.fullscreen_tab;
    app.side.open = c.side ? std::optional<std::string>("chat") : std::nullopt;
    EXPECT_EQ(content_rect_points(app), c.rect) << c.name;
  }
}

TEST_F(Layout, ChromeCoversTheWindowAtEveryScale) {
  for (double scale : {1.0, 2.0, 1.5}) {
    native->set_scale(scale);
    app.win.insets = {6, 90, 6, 6};
    EXPECT_EQ(chrome_frame(app), (RectPt{0, 0, 1280, 820})) << scale;
    EXPECT_EQ(content_scale(app), 1280) << scale;
  }
  // An empty window still gives rectangles of 1 × 1. The insets are those the loop left, so the
  // page starts at 6,90 until fullscreen drops them.
  open(0, 0);
  app.side.open = "chat";
  EXPECT_EQ(chrome_frame(app), (RectPt{0, 0, 1, 1}));
  EXPECT_EQ(content_rect_points(app), (RectPt{6, 90, 1, 1}));
  app.win.fullscreen = true;
  EXPECT_EQ(content_rect_points(app), (RectPt{0, 0, 1, 1}));
}

// The panel keeps its width until the page would have less than 360
// points, and never narrows below 280.
TEST_F(Layout, SidePanelWidth) {
  struct Case {
    double window;
    uint32_t setting;
    double width;
  };
  // At 700 the page's 360 points leave 340 for the panel. At 500 they would leave 140, so the
  // floor of 280 wins and the page gets 220.
  const Case cases[] = {
      {1280, 380, 380}, {1280, 720, 720}, {740, 380, 380}, {700, 380, 340}, {640, 380, 280}, {500, 320, 280},
  };
  for (const Case& c : cases) {
    open(c.window, 820);
    app.settings.side_panel_width = c.setting;
    EXPECT_EQ(side_panel_width(app), c.width) << c.window << " " << c.setting;
  }
}

TEST_F(Layout, ABrokenScaleFactorStopsTheEvent) {
  for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    native->set_scale(scale);
    EXPECT_THROW((void)content_rect_points(app), BrokenInvariant) << scale;
    EXPECT_THROW((void)chrome_frame(app), BrokenInvariant) << scale;
    EXPECT_THROW((void)content_scale(app), BrokenInvariant) << scale;
    // Fullscreen ignores the insets but must reject the scale as well. The flag is cleared
    // afterwards so that the next scale starts on the ordinary path.
    app.win.fullscreen = true;
    EXPECT_THROW((void)content_rect_points(app), BrokenInvariant) << scale;
    app.win.fullscreen = false;
  }
  app.win.window.reset();
  EXPECT_THROW((void)content_rect_points(app), BrokenInvariant);
}

TEST(InitialInsets, ByLayoutAndBookmarksBar) {
  struct Case {
    TabLayout layout;
    bool collapsed;
    bool bookmarks;
    Insets insets;
  };
  // The vertical sidebar adds its width to the 6-point edge, 264 + 6 = 270; collapsed, the inset
  // is 62 in spite of that setting. The bookmarks bar adds 28 at the top, 90 to 118 or 50 to 78.
  // Collapsing leaves the unified layout's left inset at 6.
  const Case cases[] = {
      {TabLayout::Horizontal, false, false, {6, 90, 6, 6}}, {TabLayout::Horizontal, false, true, {6, 118, 6, 6}},
      {TabLayout::Vertical, false, false, {270, 50, 6, 6}}, {TabLayout::Vertical, true, false, {62, 50, 6, 6}},
      {TabLayout::Vertical, false, true, {270, 78, 6, 6}},  {TabLayout::Unified, false, false, {6, 50, 6, 6}},
      {TabLayout::Unified, true, true, {6, 78, 6, 6}},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.tab_layout = c.layout;
    settings.sidebar_width = 264;
    settings.sidebar_collapsed = c.collapsed;
    settings.show_bookmarks_bar = c.bookmarks;
    EXPECT_EQ(initial_insets(settings), c.insets) << int(c.layout) << c.collapsed << c.bookmarks;
  }
}

}  // namespace
}  // namespace orvel::win
