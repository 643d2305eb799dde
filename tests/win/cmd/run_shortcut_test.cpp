#include "win/cmd/run_shortcut.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

class RunShortcut : public CommandWindow {
 protected:
  std::string work;  // a second profile

  void SetUp() override { work = profiles::create_profile(app.profiles, "Việc", std::nullopt).id; }

  void press(ShortcutAction action, uint8_t index = 0) {
    CommandEnv env{app, services, ipc::IpcSource::shell()};
    run_shortcut(env, action, index);
  }
};

TEST_F(RunShortcut, NewTabOpensTheNewTabPageActiveAndNeverPrivate) {
  struct Case {
    const char* name;
    std::optional<std::string> shown_profile;  // none: nothing opened first
    bool shown_private;
    std::string profile;
  };
  // While private tabs are the ones shown, the new-tab command would join
  // them; the shortcut asks for a normal tab. The window starts empty.
  app.settings.profile_spaces = true;
  const Case cases[] = {
      {"first tab of an empty window", std::nullopt, false, "default"},
      {"normal tab shown", "default", false, "default"},
      {"private tab shown", "default", true, "default"},
      {"tab of another profile shown", work, false, work},
  };
  for (const Case& c : cases) {
    if (c.shown_profile) open("https://shown.example/", c.shown_profile, c.shown_private);
    const std::vector<uint64_t> before = tab_ids();

    press(ShortcutAction::NewTab);

    ASSERT_EQ(tab_ids().size(), before.size() + 1) << c.name;
    ASSERT_TRUE(app.win.tabs.active) << c.name;
    EXPECT_EQ(std::count(before.begin(), before.end(), *app.win.tabs.active), 0) << c.name;
    const tabs::Tab& opened = tab(*app.win.tabs.active);
    EXPECT_EQ(opened.url, omnibox::internal_page_url("newtab")) << c.name;
    EXPECT_FALSE(opened.incognito) << c.name;
    EXPECT_EQ(opened.profile, c.profile) << c.name;
    EXPECT_FALSE(opened.opener.has_value()) << c.name;
  }
}

TEST_F(RunShortcut, CloseTabClosesOnlyTheActiveTab) {
  const uint64_t first = open("https://a.example/");
  const uint64_t second = open("https://b.example/");
  const uint64_t third = open("https://c.example/");
  activate_tab(app, second);

  press(ShortcutAction::CloseTab);
  EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{first, third}));
  EXPECT_TRUE(app.win.tabs.active.has_value());

  // Without an active tab there is nothing to close.
  app.win.tabs.active.reset();
  press(ShortcutAction::CloseTab);
  EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{first, third}));
}

TEST_F(RunShortcut, SteppingThroughTabsFollowsTheStripAndWraps) {
  struct Case {
    const char* name;
    ShortcutAction action;
    uint8_t index;
    int active_before;  // position in the strip
    int active_after;   // -1: unchanged
  };
  const Case cases[] = {
      {"next from the last wraps to the first", ShortcutAction::NextTab, 0, 4, 0},
      {"next from the first", ShortcutAction::NextTab, 0, 0, 1},
      {"previous from the first wraps to the last", ShortcutAction::PrevTab, 0, 0, 4},
      {"tab 2", ShortcutAction::Tab, 1, 4, 1},
      {"tab 9 of five does nothing", ShortcutAction::Tab, 8, 2, -1},
      {"last tab", ShortcutAction::LastTab, 0, 0, 4},
  };
  std::vector<uint64_t> strip;
  for (int i = 0; i < 5; ++i) strip.push_back(open(fmt::format("https://t{}.example/", i)));
  for (const Case& c : cases) {
    activate_tab(app, strip[static_cast<size_t>(c.active_before)]);
    press(c.action, c.index);
    const int expected = c.active_after < 0 ? c.active_before : c.active_after;
    EXPECT_EQ(app.win.tabs.active, strip[static_cast<size_t>(expected)]) << c.name;
  }
}

TEST_F(RunShortcut, WithOneTabSteppingShowsThatTab) {
  const uint64_t only = open("https://a.example/");
  for (ShortcutAction action : {ShortcutAction::NextTab, ShortcutAction::PrevTab}) {
    press(action);
    EXPECT_EQ(app.win.tabs.active, only);
  }
}

TEST_F(RunShortcut, ReopeningTwiceBringsBackTheTwoNewestClosedTabsNewestFirst) {
  open("https://keep.example/");
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/", work);
  close_tab(app, a);
  close_tab(app, b);

  press(ShortcutAction::ReopenClosedTab);
  EXPECT_EQ(tab(*app.win.tabs.active).url, "https://b.example/");
  EXPECT_EQ(tab(*app.win.tabs.active).profile, work);
  press(ShortcutAction::ReopenClosedTab);
  EXPECT_EQ(tab(*app.win.tabs.active).url, "https://a.example/");
  EXPECT_TRUE(app.reopen.empty());

  // An empty stack opens nothing.
  const size_t tabs = tab_ids().size();
  press(ShortcutAction::ReopenClosedTab);
  EXPECT_EQ(tab_ids().size(), tabs);
}

TEST_F(RunShortcut, InASmallWindowTheBrowsersActionsGoToTheNewestNormalWindow) {
  const uint64_t normal_tab = open("https://normal.example/");
  WindowRecord small = make_window(1, WindowKind::Small);
  app.windows.push_back(std::move(small));
  ASSERT_TRUE(switch_to_window(app, 1));
  const uint64_t small_tab = open("https://small.example/");
  desktop.clear_journal();

  // Reload belongs to the small window's own page.
  press(ShortcutAction::Reload);
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(ops("view tab-" + std::to_string(small_tab)), std::vector<std::string>{"reload"});

  // A new tab is the browser's: it opens in window 0, which comes forward.
  press(ShortcutAction::NewTab);
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u);
  EXPECT_NE(app.win.tabs.active, normal_tab);
  const auto front = ops("window " + std::to_string(app.win.window->id()));
  EXPECT_NE(std::find(front.begin(), front.end(), "bring_to_front"), front.end());
  const WindowRecord* left = window_record(app, 1);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->tabs.tabs.size(), 1u);
}

TEST_F(RunShortcut, EscapeClosesTheFirstThingOpen) {
  open("https://a.example/");
  add_popup_layer();
  app.win.overview_open = true;
  app.win.popup = PopupState{};
  press(ShortcutAction::Escape);
  EXPECT_EQ(shell_messages("overviewToggle"), 1u);
  EXPECT_EQ(services.calls, std::vector<std::string>{});

  app.win.overview_open = false;
  press(ShortcutAction::Escape);
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});

  app.win.popup.reset();
  app.win.fullscreen = true;
  services.calls.clear();
  press(ShortcutAction::Escape);
  EXPECT_EQ(services.calls, std::vector<std::string>{"toggle_fullscreen"});

  app.win.fullscreen = false;
  app.win.kind.kind = WindowKind::Peek;
  press(ShortcutAction::Escape);
  EXPECT_TRUE(app.close_pending);
}

TEST_F(RunShortcut, SpaceKeysPickTheProfilesSpacesInListOrder) {
  // The profile's own space comes first, then its others in list order.
  app.settings.spaces = {{.id = 4, .profile = "default", .name = "Học", .color = "#5291DE"},
                         {.id = 2, .profile = work, .name = "Khác", .color = "#5291DE"},
                         {.id = 7, .profile = "default", .name = "Chơi", .color = "#5291DE"}};
  const uint64_t home = open("https://a.example/");
  press(ShortcutAction::Space, 3);  // a fourth of three does nothing
  EXPECT_EQ(app.win.tabs.active, home);
  EXPECT_EQ(tab_ids().size(), 1u);

  press(ShortcutAction::Space, 1);
  ASSERT_TRUE(app.win.tabs.active);
  EXPECT_EQ(tab(*app.win.tabs.active).space, 4u);
  press(ShortcutAction::Space, 2);
  EXPECT_EQ(tab(*app.win.tabs.active).space, 7u);
  press(ShortcutAction::Space, 0);
  EXPECT_EQ(app.win.tabs.active, home);
}

TEST_F(RunShortcut, LayoutAndBookmarksBarKeysChangeTheSettings) {
  open("https://a.example/");
  const std::pair<TabLayout, TabLayout> layouts[] = {{TabLayout::Horizontal, TabLayout::Vertical},
                                                     {TabLayout::Vertical, TabLayout::Unified},
                                                     {TabLayout::Unified, TabLayout::Horizontal}};
  for (const auto& [from, to] : layouts) {
    app.settings.tab_layout = from;
    app.settings_dirty = false;
    press(ShortcutAction::ToggleLayout);
    EXPECT_EQ(app.settings.tab_layout, to);
    EXPECT_TRUE(app.settings_dirty);
  }
  app.settings.tab_layout = TabLayout::Horizontal;
  press(ShortcutAction::ToggleLayout);
  EXPECT_EQ(app.win.insets.left, app.settings.sidebar_width + 6);  // the sidebar's room, at once

  const bool shown = app.settings.show_bookmarks_bar;
  press(ShortcutAction::BookmarksBar);
  EXPECT_EQ(app.settings.show_bookmarks_bar, !shown);
}

TEST_F(RunShortcut, TheSplitKeyEndsAShownSplitOrStartsOne) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  const uint64_t c = open("https://c.example/");
  app.win.tabs.split = tabs::SplitState{.a = a, .b = b, .ratio = 0.5};
  activate_tab(app, c);
  press(ShortcutAction::SplitView);
  activate_tab(app, b);
  press(ShortcutAction::SplitView);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"split_with_new_tab", "end_split"}));
}

}  // namespace
}  // namespace orvel::win::testing
