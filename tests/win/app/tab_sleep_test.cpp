/*
 * Checks when sleep_tab may drop a tab's view and what the tab record keeps afterwards. A sleeping
 * tab has no entry in app.win.views, so its record must hold the address to load again. The active
 * tab, a visible split pane and a tab with a running download keep their views.
 */
#include <gtest/gtest.h>

#include "tab_fixture.h"

namespace orvel::win::testing {
namespace {

using SleepTab = TabWindow;

TEST_F(SleepTab, OnlyABackgroundTabWithAViewFallsAsleep) {
  const uint64_t a = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  const uint64_t b = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, false);
  const uint64_t viewless = add_tab("https://c.example/");
  // The view has moved on while the record still has the address it was opened with. Sleeping must
  // copy the view's address first, or waking would load the old page.
  view_of(b)->set_state("https://b.example/moved", true, false, false);
  tabs::tab_by_id(app.win.tabs, b)->loading = true;
  tabs::tab_by_id(app.win.tabs, b)->audible = true;

  // A full copy of the store, so that the three refused calls (active tab, tab without a view,
  // unknown id) are shown to change nothing at all.
  const tabs::TabStore before = app.win.tabs;
  sleep_tab(app, a);
  sleep_tab(app, viewless);
  sleep_tab(app, 999);
  EXPECT_EQ(app.win.tabs, before);
  EXPECT_TRUE(app.win.views.contains(a));

  sleep_tab(app, b);
  EXPECT_FALSE(app.win.views.contains(b));
  EXPECT_EQ(view_of(b), nullptr);
  const tabs::Tab& slept = tab(b);
  EXPECT_EQ(slept.url, "https://b.example/moved");
  EXPECT_TRUE(slept.sleeping);
  // Nothing loads or plays without a view, so both flags set above must be cleared.
  EXPECT_FALSE(slept.loading || slept.audible);
  EXPECT_TRUE(app.win.state_dirty);
}

TEST_F(SleepTab, ABlankPageKeepsTheTabsAddress) {
  open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  // These addresses say nothing about where the tab was, so the copy from the view is skipped and
  // the record keeps its own.
  for (const char* current : {"about:blank", ""}) {
    const uint64_t b = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, false);
    view_of(b)->set_state(current, false, false, false);
    sleep_tab(app, b);
    EXPECT_EQ(tab(b).url, "https://b.example/") << current;
    EXPECT_TRUE(tab(b).sleeping) << current;
  }
}

TEST_F(SleepTab, TheVisibleSplitPaneStaysAwake) {
  const uint64_t a = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  const uint64_t b = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, true);
  ASSERT_TRUE(tabs::pair_split_tabs(app.win.tabs, a, b));
  // `b` is active and `a` is on screen beside it, so being inactive is not enough to let a tab
  // sleep.
  sleep_tab(app, a);
  EXPECT_TRUE(app.win.views.contains(a));
  // Split display off: the pane is an ordinary background tab.
  app.settings.split_view = false;
  sleep_tab(app, a);
  EXPECT_FALSE(app.win.views.contains(a));
}

TEST_F(SleepTab, ATabWhoseDownloadRunsStaysAwakeUntilItEnds) {
  open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  const uint64_t b = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, false);
  // A download holds a tab awake only if its `tab` is this one and its state is "progress"; the
  // second list below breaks one of these conditions in each entry.
  app.downloads = {{.id = 1, .state = "progress", .tab = b}};
  sleep_tab(app, b);
  EXPECT_TRUE(app.win.views.contains(b));
  // Another tab's download, or this tab's finished one, keeps nothing awake.
  app.downloads = {{.id = 1, .state = "progress", .tab = b + 1}, {.id = 2, .state = "done", .tab = b}};
  sleep_tab(app, b);
  EXPECT_FALSE(app.win.views.contains(b));
}

}  // namespace
}  // namespace orvel::win::testing
