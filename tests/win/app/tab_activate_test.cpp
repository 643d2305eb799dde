/*
 * Switches between the tabs of one headless window and checks the views, the pending hides and
 * captures, and the messages to the chrome page. The tests start with two open web tabs, set
 * settings or flags by hand, call `activate_tab`, then read `app.win`, the headless views and the
 * journal. Loops over cases reuse the same window, so they clear leftovers before the call under
 * test.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>

#include "tab_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

class ActivateTab : public TabWindow {
 protected:
  uint64_t a = 0, b = 0;

  // Two web tabs, b shown.
  void SetUp() override {
    a = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
    b = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, true);
  }
};

// The left view stays up for a while when previews and thumbnails are on and safe mode is off; if
// one of the three fails, it is hidden within the call.
TEST_F(ActivateTab, TheLeftViewHidesAtOnceOrAfterItsPreview) {
  struct Case {
    const char* name;
    bool previews;
    bool thumbnails;
    bool safe_mode;
    bool later;
  };
  const Case cases[] = {
      {"previews on", true, true, false, true},
      {"previews off", false, true, false, false},
      {"thumbnails off", true, false, false, false},
      {"safe mode", true, true, true, false},
  };
  for (const Case& c : cases) {
    app.settings.tab_previews = c.previews;
    app.settings.thumbnails = c.thumbnails;
    app.safe_mode = c.safe_mode;
    // `SetUp` and earlier rows may have left entries, which the `contains` check below would
    // mistake for this row's.
    app.win.hide_at.clear();
    activate_tab(app, b);
    ASSERT_FALSE(view_of(b)->hidden()) << c.name;
    activate_tab(app, a);
    EXPECT_FALSE(view_of(a)->hidden()) << c.name;
    // The window is 820 points high with a top inset of 90, which leaves 820 - 90 = 730 for the
    // page.
    EXPECT_EQ(view_of(a)->frame(), (platform::RectPt{0, 90, 1280, 730})) << c.name;
    EXPECT_EQ(view_of(b)->hidden(), !c.later) << c.name;
    EXPECT_EQ(app.win.views.at(b).shown, c.later) << c.name;
    if (c.later) {
      EXPECT_EQ(app.win.hide_at.at(b), desktop.now() + 1200ms) << c.name;
    } else {
      EXPECT_FALSE(app.win.hide_at.contains(b)) << c.name;
    }
  }
}

// Coming back must also drop the pending entry, which would otherwise name the tab now in use.
TEST_F(ActivateTab, ComingBackBeforeTheHidingKeepsTheViewShown) {
  activate_tab(app, a);
  ASSERT_TRUE(app.win.hide_at.contains(b));
  activate_tab(app, b);
  EXPECT_FALSE(app.win.hide_at.contains(b));
  EXPECT_FALSE(view_of(b)->hidden());
}

TEST_F(ActivateTab, TheOtherPaneOfTheShownSplitStaysInView) {
  // With previews off a view that leaves is hidden at once, so b staying in view is due to the
  // split.
  app.settings.tab_previews = false;
  ASSERT_TRUE(tabs::pair_split_tabs(app.win.tabs, a, b));
  activate_tab(app, a);
  EXPECT_FALSE(view_of(b)->hidden());
  EXPECT_FALSE(app.win.hide_at.contains(b));
  // A third tab hides the panes.
  const uint64_t c = open_tab(app, "https://c.example/", std::nullopt, false, std::nullopt, true);
  EXPECT_FALSE(view_of(c)->hidden());
  EXPECT_TRUE(view_of(a)->hidden());
}

// The waits add up to 0, 90 and 91 seconds, and the counts are totals, as the journal is not
// cleared. The silent switch at 90 s must not restart the period, or the one at 91 s would be 1 s
// old and stay silent too.
TEST_F(ActivateTab, AHungTabIsNoticedOnceIn90Seconds) {
  tabs::tab_by_id(app.win.tabs, a)->unresponsive = true;
  const std::string notice = fmt::format(R"("id":{},"type":"tabHung")", a);
  const std::pair<std::chrono::seconds, size_t> steps[] = {
      {0s, 1},   // first activation
      {90s, 1},  // exactly 90 s later still counts as recent
      {1s, 2},   // 91 s after the first
  };
  for (const auto& [wait, count] : steps) {
    desktop.advance(wait);
    activate_tab(app, b);
    activate_tab(app, a);
    EXPECT_EQ(shell_messages(notice), count) << wait.count();
  }
  // Activating the tab that is already active sends nothing.
  activate_tab(app, a);
  EXPECT_EQ(shell_messages(notice), 2u);
}

TEST_F(ActivateTab, SchedulesACaptureOfTheShownPage) {
  struct Case {
    const char* name;
    bool ambient;
    bool thumbnails;
    bool safe_mode;
    bool floating;
    bool scheduled;
  };
  const Case cases[] = {
      {"ambient chrome", true, true, false, false, true},
      {"ambient chrome off", false, true, false, false, false},
      {"thumbnails off", true, false, false, false, false},
      {"safe mode", true, true, true, false, false},
      {"chrome floats over the page", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    app.settings.ambient_chrome = c.ambient;
    app.settings.thumbnails = c.thumbnails;
    app.safe_mode = c.safe_mode;
    app.win.float_chrome = c.floating;
    app.win.capture_due.clear();
    activate_tab(app, a);
    EXPECT_EQ(app.win.capture_due.contains(a), c.scheduled) << c.name;
    if (c.scheduled) {
      EXPECT_EQ(app.win.capture_due.at(a), desktop.now() + 250ms) << c.name;
    }
    // Leaves a, so that the next row's activation of it is a real switch.
    activate_tab(app, b);
  }
}

TEST_F(ActivateTab, ClosesTheOverviewFirst) {
  app.win.overview_open = true;
  app.win.overview_due = desktop.now();
  activate_tab(app, a);
  EXPECT_FALSE(app.win.overview_open);
  EXPECT_EQ(app.win.overview_due, std::nullopt);
  EXPECT_EQ(shell_messages(R"({"open":false,"type":"overview"})"), 1u);
  EXPECT_FALSE(view_of(a)->hidden());
}

TEST_F(ActivateTab, ACrashedTabIsReloaded) {
  tabs::tab_by_id(app.win.tabs, a)->crashed = true;
  desktop.clear_journal();
  activate_tab(app, a);
  const auto journal = ops("view tab-" + std::to_string(a));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "reload"), journal.end());
}

TEST_F(ActivateTab, ASleepingTabGetsItsViewBackAndAFailedOneFallsBack) {
  app.settings.tab_previews = false;
  activate_tab(app, a);
  sleep_tab(app, b);
  ASSERT_FALSE(app.win.views.contains(b));
  // Fails one creation: the first switch to b falls back to a, and the same switch then succeeds.
  desktop.fail_next("create_view", 1, "no web process");
  activate_tab(app, b);
  EXPECT_EQ(app.win.tabs.active, a);
  EXPECT_FALSE(view_of(a)->hidden());
  activate_tab(app, b);
  EXPECT_EQ(app.win.tabs.active, b);
  EXPECT_FALSE(tab(b).sleeping);
  EXPECT_EQ(view_of(b)->spec().url, "https://b.example/");
  EXPECT_TRUE(view_of(a)->hidden());
}

TEST_F(ActivateTab, UnknownTabsChangeNothing) {
  app.win.state_dirty = false;
  app.session_dirty = false;
  activate_tab(app, 4242);
  EXPECT_EQ(app.win.tabs.active, b);
  EXPECT_FALSE(app.win.state_dirty || app.session_dirty);
}

}  // namespace
}  // namespace orvel::win::testing
