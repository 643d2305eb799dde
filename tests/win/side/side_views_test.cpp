/*
 * Checks how long the side panel's views live: opened, hidden behind another app, moved to another
 * window, unloaded, rebuilt or pruned. The tests run the panel's commands through action() and
 * then compare app.side with the headless views. Identity is the main evidence: the same id or
 * pointer means that the view was kept, a larger id that a new one was made. Closing the panel
 * only hides its views, whereas unloading an app drops its record.
 */
#include "win/side/side_views.h"

#include <gtest/gtest.h>

#include "side_fixture.h"
#include "win/app/layout.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_events.h"
#include "win/side/side_width.h"

namespace orvel::win::testing {
namespace {

using SideViews = SideWindow;

TEST_F(SideViews, ViewIdsAreNeverReused) {
  action("open", "a");
  // The number is 2^48 + 1, far above tab ids such as 2'000'000'001, so the two kinds cannot be
  // mixed up here. An unloaded view's late events still carry its id, which is why the next view
  // must get a higher one.
  EXPECT_EQ(view_id("a"), 281474976710657u);
  EXPECT_EQ(app.side.open, "a");
  EXPECT_EQ(app.settings.side_last_app, "a");
  action("unload", "a");
  EXPECT_FALSE(app.side.views.contains("a"));
  EXPECT_FALSE(app.side.open) << "unloading the open app closes the panel";
  action("open", "a");
  EXPECT_GT(view_id("a"), 281474976710657u);
}

TEST_F(SideViews, AppViewsShareTheFirstProfilesStore) {
  // Inserted before the first open, because the view's store is chosen when the view is made.
  app.profiles.profiles.insert(app.profiles.profiles.begin(), profile("work"));
  action("open", "a");
  EXPECT_EQ(side_view("a")->spec().store_id, profile_store_id("orvel-work"));
  EXPECT_EQ(side_view("a")->url(), "https://a.example.com/");
}

TEST_F(SideViews, WithoutAppsTheSettingsSectionOpens) {
  app.settings.side_apps.clear();
  // With nothing to show, the command opens a settings tab in the active window and makes it
  // active; not even the header view is created.
  action("toggle");
  EXPECT_FALSE(app.side.open);
  EXPECT_TRUE(app.side.views.empty());
  EXPECT_FALSE(app.side.header);
  ASSERT_EQ(app.win.tabs.tabs.size(), 1u);
  EXPECT_EQ(app.win.tabs.tabs.front().url, "orvel://localhost/settings#sidebar");
  EXPECT_EQ(app.win.tabs.active, app.win.tabs.tabs.front().id);
}

TEST_F(SideViews, SafeModeOpensNothing) {
  app.safe_mode = true;
  action("open", "a");
  EXPECT_FALSE(app.side.open);
  EXPECT_TRUE(app.side.views.empty());
  EXPECT_FALSE(app.side.header);
}

TEST_F(SideViews, AnUnknownAppFallsBackToTheLastThenTheFirst) {
  app.settings.side_last_app = "b";
  // "zzz" is not pinned, so the last used app "b" opens. Further down the last used one is not
  // pinned either, which leaves the first in the list, "a".
  action("open", "zzz");
  EXPECT_EQ(app.side.open, "b");
  action("close");
  app.settings.side_last_app = "gone";
  action("open", "zzz");
  EXPECT_EQ(app.side.open, "a");
}

TEST_F(SideViews, AnotherAppHidesTheFirstWhichLivesOn) {
  action("open", "a");
  // The pointer is kept to show later that opening "b" did not replace this view.
  platform::HeadlessView* a = side_view("a");
  EXPECT_FALSE(a->hidden());
  EXPECT_FALSE(header()->hidden());
  EXPECT_EQ(header()->frame(), side_panel_frames(app).header);
  action("open", "b");
  EXPECT_EQ(side_view("a"), a) << "the same view, not a new one";
  EXPECT_TRUE(a->hidden());
  EXPECT_FALSE(side_view("b")->hidden());
  EXPECT_EQ(side_view("b")->frame(), side_panel_frames(app).app);

  action("close");
  EXPECT_TRUE(side_view("b")->hidden());
  EXPECT_TRUE(header()->hidden());
  EXPECT_EQ(app.side.views.size(), 2u);
  // With the panel closed the page has the window's full width again, although both app views are
  // still alive.
  EXPECT_EQ(content_rect_points(app).w, 1280);
}

TEST_F(SideViews, UnloadingAnotherAppLeavesThePanelOpen) {
  action("open", "a");
  action("open", "b");
  action("unload", "a");
  EXPECT_EQ(app.side.open, "b");
  EXPECT_FALSE(app.side.views.contains("a"));
}

TEST_F(SideViews, ToggleInAnotherWindowMovesThePanelThere) {
  action("open", "a");
  action("open", "b");
  platform::HeadlessView* a = side_view("a");
  add_window(1);
  // Switching windows alone leaves the panel with window 0; the toggle is what moves it.
  ASSERT_TRUE(switch_to_window(app, 1));
  action("toggle");
  EXPECT_EQ(app.side.open, "b");
  EXPECT_EQ(app.side.host_window, 1u);
  const uint64_t native = app.win.window->id();
  // The hidden view of "a" moves along with the shown one and the header, so the panel is never
  // split between two windows.
  EXPECT_EQ(&side_view("a")->window(), desktop.window(native));
  EXPECT_EQ(&side_view("b")->window(), desktop.window(native));
  EXPECT_EQ(&header()->window(), desktop.window(native));
  EXPECT_EQ(side_view("a"), a) << "moved, not rebuilt";
  EXPECT_FALSE(side_view("b")->hidden());

  // The first window's page has its width back.
  ASSERT_TRUE(switch_to_window(app, 0));
  EXPECT_EQ(content_rect_points(app).w, 1280);
  ASSERT_TRUE(switch_to_window(app, 1));
  action("toggle");
  EXPECT_FALSE(app.side.open) << "toggled in its own window, the panel closes";
}

TEST_F(SideViews, ClosingTheHostWindowBringsTheViewsBackHidden) {
  add_window(1);
  ASSERT_TRUE(switch_to_window(app, 1));
  action("open", "a");
  ASSERT_EQ(app.side.host_window, 1u);
  // Closes the active window, here the panel's host. Its views move to window 0, which becomes
  // active, and stay hidden there because the panel is closed.
  close_window(app);
  ASSERT_EQ(app.win.id, 0u);
  EXPECT_FALSE(app.side.open);
  EXPECT_EQ(app.side.host_window, 0u);
  ASSERT_TRUE(app.side.views.contains("a"));
  EXPECT_EQ(&side_view("a")->window(), desktop.window(app.win.window->id()));
  EXPECT_TRUE(side_view("a")->hidden());
  EXPECT_TRUE(header()->hidden());
}

TEST_F(SideViews, AViewThatCannotMoveIsUnloaded) {
  action("open", "a");
  add_window(1);
  ASSERT_TRUE(switch_to_window(app, 1));
  // The injected failure hits the app's view and not the header. That view is dropped and the open
  // goes on with a new one, hence the higher id below.
  desktop.fail_next("move_to", 1, "no room", 1);
  action("open", "a");
  EXPECT_TRUE(app.side.header) << "the header moved";
  EXPECT_EQ(app.side.open, "a") << "and the app came back with a new view";
  EXPECT_GT(view_id("a"), 281474976710657u);
}

TEST_F(SideViews, ReloadRebuildsOnlyABrokenApp) {
  action("open", "a");
  const uint64_t healthy = view_id("a");
  action("reload");
  EXPECT_EQ(view_id("a"), healthy);
  // A working app is reloaded in place: its view gets a reload and keeps its id.
  EXPECT_EQ(ops("view tab-" + std::to_string(healthy)).back(), "reload");

  side_view_event_filter(app, AppEvent(AppEvent::Crashed{.tab = healthy}));
  EXPECT_TRUE(app.side.views.at("a").crashed);
  // After the crash the same command makes a new view instead, with a fresh record and shown at
  // once.
  action("reload");
  EXPECT_GT(view_id("a"), healthy);
  EXPECT_FALSE(app.side.views.at("a").crashed);
  EXPECT_FALSE(side_view("a")->hidden());
}

TEST_F(SideViews, ShortcutsActOnTheAppOnlyWhileItHasTheKeyboard) {
  action("open", "a");
  // An open panel is not enough; the app becomes current only after its view reports the focus,
  // and closing the panel ends that.
  EXPECT_EQ(current_side_view(app), nullptr);
  side_view_event_filter(app, AppEvent(AppEvent::ContentFocused{.tab = view_id("a")}));
  ASSERT_NE(current_side_view(app), nullptr);
  EXPECT_EQ(current_side_view(app)->view_id, view_id("a"));
  action("close");
  EXPECT_EQ(current_side_view(app), nullptr);
}

TEST_F(SideViews, PruningDropsAppsNoLongerPinned) {
  action("open", "a");
  action("open", "b");
  // Editing the settings leaves the views alone until the prune. "b" was opened last, so losing it
  // closes the panel, while the hidden "a" stays.
  app.settings.side_apps.erase(app.settings.side_apps.begin() + 1);
  prune_side_views(app);
  EXPECT_FALSE(app.side.open);
  EXPECT_TRUE(app.side.views.contains("a"));
  EXPECT_FALSE(app.side.views.contains("b"));
}

}  // namespace
}  // namespace orvel::win::testing
