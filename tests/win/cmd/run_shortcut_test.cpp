#include "win/cmd/run_shortcut.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"

namespace orvel::win::testing {
namespace {

class RunShortcut : public CommandWindow {
 protected:
  std::string work;  // a second profile

  void SetUp() override { work = profiles::create_profile(app.profiles, "Việc", std::nullopt).id; }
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

    run_shortcut(app, ShortcutAction::NewTab, 0);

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

  run_shortcut(app, ShortcutAction::CloseTab, 0);
  EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{first, third}));
  EXPECT_TRUE(app.win.tabs.active.has_value());

  // Without an active tab there is nothing to close.
  app.win.tabs.active.reset();
  run_shortcut(app, ShortcutAction::CloseTab, 0);
  EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{first, third}));
}

TEST_F(RunShortcut, ActionsNotBuiltYetChangeNoTab) {
  const uint64_t first = open("https://a.example/");
  const uint64_t second = open("https://b.example/");
  for (int code = 0; code <= 255; ++code) {
    const auto action = static_cast<ShortcutAction>(code);
    if (action == ShortcutAction::NewTab || action == ShortcutAction::CloseTab || action == ShortcutAction::SplitView)
      continue;
    run_shortcut(app, action, 0);
    EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{first, second})) << code;
    EXPECT_EQ(app.win.tabs.active, second) << code;
  }
}

TEST_F(RunShortcut, SplitViewEndsAShownSplitElseOpensANewTabBeside) {
  const uint64_t first = open("https://a.example/");
  const uint64_t second = open("https://b.example/");
  const uint64_t third = open("https://c.example/");
  activate_tab(app, first);

  // No split: a new-tab page beside the active tab, shown with it.
  run_shortcut(app, ShortcutAction::SplitView, 0);
  ASSERT_TRUE(app.win.tabs.split);
  const uint64_t fresh = app.win.tabs.split->b;
  EXPECT_EQ(app.win.tabs.split->a, first);
  EXPECT_EQ(app.win.tabs.active, fresh);
  EXPECT_EQ(tab(fresh).url, omnibox::internal_page_url("newtab"));
  EXPECT_EQ(tab_ids(), (std::vector<uint64_t>{first, fresh, second, third}));

  // Shown with a pane active: the split ends and the active tab stays.
  clear_flags();
  run_shortcut(app, ShortcutAction::SplitView, 0);
  EXPECT_FALSE(app.win.tabs.split);
  EXPECT_EQ(app.win.tabs.active, fresh);
  EXPECT_TRUE(app.session_dirty);
  EXPECT_EQ(infos().back(), "thôi xem song song");
  EXPECT_EQ(tab_ids().size(), 4u);

  // A split kept while a third tab is active is not the one shown: the
  // shortcut pairs the third tab with a new one.
  activate_tab(app, first);
  run_shortcut(app, ShortcutAction::SplitView, 0);
  activate_tab(app, third);
  run_shortcut(app, ShortcutAction::SplitView, 0);
  ASSERT_TRUE(app.win.tabs.split);
  EXPECT_EQ(app.win.tabs.split->a, third);
  EXPECT_EQ(tab_ids().size(), 6u);

  // With split view off nothing opens.
  run_shortcut(app, ShortcutAction::SplitView, 0);  // ends the shown split
  app.settings.split_view = false;
  run_shortcut(app, ShortcutAction::SplitView, 0);
  EXPECT_FALSE(app.win.tabs.split);
  EXPECT_EQ(tab_ids().size(), 6u);
}

}  // namespace
}  // namespace orvel::win::testing
