/*
 * Checks the life of a popup, which is drawn by a page inside a child window of its own. Opening
 * hands the page a payload and a sequence number; the page's size report, carrying that number,
 * then lets place_popup set the frame and show the window. The number ties a report to its
 * opening, so one that belongs to a replaced or closed popup has no effect. Menus and profiles
 * skip the wait by using the size they had last. The tests compare the journal of the popup page
 * and that of its window.
 */
#include "win/app/popup_layer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "win/app/tab_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// The active window with its popup layer: the child window and the popup
// page ("popup"). The browser window is 1280 × 820 points at scale 1.
class PopupLayer : public TabWindow {
 protected:
  PopupLayer() {
    add_popup_layer();
    desktop.clear_journal();
  }

  void open(const std::string& kind, bool focus = false, const std::string& placement = "below") {
    // The anchor's bottom edge is at 10 + 30 = 40 and the gap is 6, which is why a popup placed
    // below it has its frame at 100,46.
    open_popup(app, kind, {100, 10, 30, 30}, json::Value{{"n", 1}}, focus, placement);
  }
  std::vector<std::string> page() const { return ops("view popup"); }
  std::vector<std::string> popup_window() const { return ops(fmt::format("window {}", app.win.popup_window->id())); }
  static size_t count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
  }
};

TEST_F(PopupLayer, RendersEveryOpeningWithTheNextSequenceNumber) {
  struct Case {
    std::string placement;
    bool motion;
    std::string place, motion_attr;
  };
  const Case cases[] = {
      {"below-end", true, "end", "on"},   {"below-center", false, "below", "off"}, {"right", true, "right", "on"},
      {"above", true, "above", "on"},     {"point", true, "point", "on"},          {"", true, "below", "on"},
      {"somewhere", true, "below", "on"},
  };
  // The popups replace each other without being closed in between, and the number still rises by
  // one for each.
  uint64_t seq = 0;
  for (const Case& c : cases) {
    desktop.clear_journal();
    app.settings.motion = c.motion;
    open("menu", false, c.placement);
    ++seq;
    EXPECT_EQ(app.win.popup_seq, seq);
    // One script sets the attributes before it renders, so the page draws with the right motion
    // and place. The guard before __popupRender makes the call do nothing while the page has not
    // defined it. An empty or unknown placement gives "below". No size is known yet, so nothing
    // but this script reaches the page.
    const std::vector<std::string> expected{fmt::format(
        "evaluate document.documentElement.dataset.os='linux';document.documentElement.dataset.motion='{}';"
        "document.documentElement.dataset.place='{}';window.__popupRender && window.__popupRender({}, \"menu\", "
        "{{\"n\":1}});",
        c.motion_attr, c.place, seq)};
    EXPECT_EQ(page(), expected) << c.placement;
  }
}

TEST_F(PopupLayer, PlacingOwnsTheWindowBeforeShowingItAndFocusesOnlyWhenAsked) {
  for (const bool focus : {false, true}) {
    // Closing first makes the second pass a fresh opening, not a replacement that would keep the
    // earlier shown time.
    close_popup(app);
    desktop.clear_journal();
    open("preview", focus);
    place_popup(app, app.win.popup_seq, 316, 200);
    // The order is part of the contract: the frame is set and the owner attached before the window
    // becomes visible.
    const std::vector<std::string> window{"set_frame_px 100,46 316x200", "attach_to_owner",
                                          focus ? "show activate" : "show"};
    EXPECT_EQ(popup_window(), window) << focus;
    const auto script = page();
    ASSERT_FALSE(script.empty());
    // The page is shown over the whole window before the window maps.
    EXPECT_EQ(count_prefix(script, "place 0,0 316x200"), 1u) << focus;
    const std::string placed =
        fmt::format("evaluate window.__popupPlaced && window.__popupPlaced({});", app.win.popup_seq);
    // When focus is asked for, it comes after the placed script, so it is the last call to the
    // page.
    EXPECT_EQ(script.back(), focus ? "focus" : placed) << focus;
    EXPECT_EQ(count_prefix(script, placed), 1u) << focus;
    EXPECT_EQ(app.win.popup->shown_at, desktop.now()) << focus;
  }
}

// Too tall for the window on either side of its anchor, a popup goes
// below it down to the work area of the screen the window is on.
TEST_F(PopupLayer, APopupThatFitsNeitherSideReachesTheWorkAreaOfTheWindowsScreen) {
  // Each entry gives a screen's bounds, its scale and its work area. From the popup's top at 46
  // and with 6 points kept free, the first leaves 1040 − 46 − 6 = 988 and the second 1160 − 46 − 6
  // = 1108.
  desktop.set_screens({{{0, 0, 1920, 1080}, 1, {0, 0, 1920, 1040}}, {{1920, 0, 1920, 1200}, 1, {1920, 0, 1920, 1160}}});
  struct Case {
    platform::PointPx window_at;
    std::string frame;
  };
  const Case cases[] = {
      {{0, 0}, "set_frame_px 100,46 316x988"},
      {{1920, 0}, "set_frame_px 2020,46 316x1108"},
  };
  for (const Case& c : cases) {
    app.win.window->set_outer_pos(c.window_at);
    open("menu");
    // Cleared after opening, because the second pass already knows a size for "menu" and places it
    // at once; what counts here is the call below.
    desktop.clear_journal();
    place_popup(app, app.win.popup_seq, 316, 2000);
    EXPECT_EQ(count_prefix(popup_window(), c.frame), 1u) << c.frame;
  }
}

TEST_F(PopupLayer, ASizeReportOfAnotherPopupMovesAndCachesNothing) {
  open("menu");
  const uint64_t first = app.win.popup_seq;
  open("menu");
  // The second opening has taken over, so a report with the first number must not move the window,
  // store a size, tell the page it was placed or set the shown time.
  place_popup(app, first, 316, 200);
  EXPECT_TRUE(popup_window().empty());
  EXPECT_FALSE(app.popup_sizes.contains("menu"));
  EXPECT_EQ(count_prefix(page(), "evaluate window.__popupPlaced"), 0u);
  EXPECT_FALSE(app.win.popup->shown_at);

  place_popup(app, app.win.popup_seq, 316, 200);
  const auto shown = app.win.popup->shown_at;
  ASSERT_TRUE(shown);
  EXPECT_EQ(app.popup_sizes.at("menu"), (PopupPageSize{316, 200}));

  // Replacing a popup on screen keeps its shown time; the old report is late.
  desktop.advance(50ms);
  const uint64_t replaced = app.win.popup_seq;
  open("context");
  EXPECT_EQ(app.win.popup_seq, replaced + 1);
  EXPECT_EQ(app.win.popup->shown_at, shown);
  desktop.clear_journal();
  // Two reports with a wrong size: one for the replaced popup and, after closing, one for the last
  // popup opened. Neither may set a frame or overwrite the size stored for "menu".
  place_popup(app, replaced, 500, 500);
  close_popup(app);
  place_popup(app, replaced + 1, 500, 500);
  EXPECT_EQ(count_prefix(popup_window(), "set_frame_px"), 0u);
  EXPECT_EQ(app.popup_sizes.at("menu"), (PopupPageSize{316, 200}));
}

TEST_F(PopupLayer, MenusAndProfilesReopenAtTheirLastSizeAtOnce) {
  struct Case {
    std::string kind;
    bool cached;
  };
  const Case cases[] = {{"menu", true}, {"profiles", true}, {"preview", false}, {"context", false}};
  for (const Case& c : cases) {
    open(c.kind);
    // This report is what fills the cache, for the kinds that have one.
    place_popup(app, app.win.popup_seq, 300, 240);
    app.settings.motion = false;
    close_popup(app);
    desktop.clear_journal();
    open(c.kind);
    // No report follows the reopening, so a frame of 300 × 240 can come from the cache alone. The
    // other kinds stay unplaced until their page reports.
    EXPECT_EQ(app.popup_sizes.contains(c.kind), c.cached) << c.kind;
    EXPECT_EQ(count_prefix(popup_window(), "set_frame_px 100,46 300x240"), c.cached ? 1u : 0u) << c.kind;
    const std::string placed =
        fmt::format("evaluate window.__popupPlaced && window.__popupPlaced({});", app.win.popup_seq);
    EXPECT_EQ(count_prefix(page(), placed), c.cached ? 1u : 0u) << c.kind;
    close_popup(app);
  }
}

TEST_F(PopupLayer, AnUpdateReachesOnlyAnOpenPopup) {
  open("preview");
  update_popup(app, json::Value{{"n", 2}});
  // The update carries the number of the popup it is meant for, here 1, and replaces the stored
  // payload as well.
  EXPECT_EQ(page().back(), "evaluate window.__popupUpdate && window.__popupUpdate(1, {\"n\":2});");
  EXPECT_EQ(app.win.popup->data, (json::Value{{"n", 2}}));
  close_popup(app);
  desktop.clear_journal();
  update_popup(app, json::Value{{"n", 3}});
  EXPECT_TRUE(page().empty());
  // A page that loads again draws the open popup with its latest payload.
  open("preview");
  update_popup(app, json::Value{{"n", 4}});
  desktop.clear_journal();
  render_popup(app);
  ASSERT_EQ(page().size(), 1u);
  // The redraw uses the 4 of the last update, not the 1 the popup opened with. After the close and
  // the second opening the number is 3.
  EXPECT_TRUE(page()[0].ends_with("window.__popupRender(3, \"preview\", {\"n\":4});")) << page()[0];
}

}  // namespace
}  // namespace orvel::win::testing
