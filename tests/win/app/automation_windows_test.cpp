/*
 * Checks how the automation options choose one target, the browser's own interface or the tabs of
 * one profile, and how views are then handed out and closed. Apart from the option test, each case
 * builds an AutomationWindows over the fixture's app, then calls automation_open and
 * automation_close on the headless desktop and looks at the views, tabs and close_pending that
 * result. The object has to stay alive during those calls, because nothing answers once it is
 * destroyed.
 */
#include "win/app/automation_windows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tab_fixture.h"
#include "win/app/ui_views.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

using Automation = TabWindow;

TEST_F(Automation, OneStoreIsDrivenAndEveryOtherOptionRefusedWithAWarning) {
  // The first usable option wins: "profile:" names no profile and is refused, the plain option
  // becomes the target, and "profile:default" comes too late. The last one repeats the choice and
  // passes silently, so four options give two warnings.
  allow_automation(desktop, {"--automation=profile:", "--automation", "--automation=profile:default", "--automation"});
  EXPECT_EQ(ops("desktop"), (std::vector<std::string>{"allow_automation ui"}));
  const auto warnings = logs.messages(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(warnings[0].starts_with("bỏ qua --automation=profile:")) << warnings[0];
  EXPECT_TRUE(warnings[1].starts_with("bỏ qua --automation=profile:default: ")) << warnings[1];
}

TEST_F(Automation, BrowserViewsFirstTheChromePageThenBareWindowsWithoutMessages) {
  AutomationWindows automation(app, {"--automation"});
  EXPECT_EQ(desktop.automation_open(true), app.win.shell_view.get());

  platform::WebView* bare = desktop.automation_open(false);
  ASSERT_NE(bare, nullptr);
  const platform::HeadlessView* made = desktop.view("automation");
  ASSERT_EQ(bare, made);
  EXPECT_EQ(made->spec().store, platform::ViewSpec::Ui);
  ASSERT_EQ(made->spec().start_scripts.size(), 1u);
  EXPECT_EQ(made->spec().start_scripts[0].text, ui_start_script());
  EXPECT_EQ(made->spec().start_scripts[0].world, platform::ScriptWorld::Page);
  EXPECT_TRUE(made->spec().url.empty());
  // The start script is still injected, but without this hook the browser has no handler for
  // messages from the page.
  EXPECT_FALSE(made->spec().hooks.message);
  EXPECT_TRUE(made->spec().hooks.scheme);  // the browser's pages still load there
  // The page has the whole window: a view left unplaced has no size.
  const auto placed = ops("view automation");
  EXPECT_NE(std::find(placed.begin(), placed.end(), "place 0,0 1280x820"), placed.end());
  EXPECT_TRUE(app.win.tabs.tabs.empty());  // the browser's state did not change

  desktop.automation_close(*bare);
  EXPECT_EQ(desktop.view("automation"), nullptr);
  EXPECT_FALSE(app.close_pending);
  // Closing the bare view only removed that view; closing the shell view asks for the whole app to
  // close.
  desktop.automation_close(*app.win.shell_view);
  EXPECT_TRUE(app.close_pending);
}

TEST_F(Automation, ProfileTabsFirstTheActiveOneThenNewTabs) {
  // The reverse order of the option test: here the profile comes first, so the plain option does
  // not replace it.
  AutomationWindows automation(app, {"--automation=profile:default", "--automation"});
  const uint64_t first = open_tab(app, "https://example.org/", std::nullopt, false, std::nullopt, true);
  EXPECT_EQ(desktop.automation_open(true), find_tab(app, first)->view.get());

  // A later request adds a tab to the same window and makes it active, so the new id can be read
  // from there.
  platform::WebView* later = desktop.automation_open(false);
  ASSERT_EQ(app.win.tabs.tabs.size(), 2u);
  const uint64_t second = *app.win.tabs.active;
  EXPECT_NE(second, first);
  EXPECT_EQ(later, find_tab(app, second)->view.get());
  EXPECT_EQ(tab(second).profile, "default");

  desktop.automation_close(*later);
  EXPECT_EQ(tabs::tab_by_id(app.win.tabs, second), nullptr);
  EXPECT_NE(tabs::tab_by_id(app.win.tabs, first), nullptr);
  EXPECT_FALSE(app.close_pending);
  // The last tab takes its window along: a new tab in its place would be
  // one more window for the session to close, for ever.
  desktop.automation_close(*find_tab(app, first)->view);
  EXPECT_TRUE(app.close_pending);
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
}

TEST_F(Automation, AnActiveTabOfAnotherKindIsNotTheFirstWindow) {
  AutomationWindows automation(app, {"--automation=profile:default"});
  const uint64_t secret = open_tab(app, "https://example.org/", std::nullopt, true, std::nullopt, true);
  platform::WebView* first = desktop.automation_open(true);
  // The incognito tab was active but does not belong to the target, so another tab must have been
  // opened and activated for the session.
  ASSERT_NE(*app.win.tabs.active, secret);
  EXPECT_EQ(first, find_tab(app, *app.win.tabs.active)->view.get());
  EXPECT_FALSE(tab(*app.win.tabs.active).incognito);
}

TEST_F(Automation, NothingAnswersWithoutATargetOrOnceGone) {
  {
    // An option that cannot be used leaves no target, so even the request for the first view gets
    // null.
    AutomationWindows automation(app, {"--automation=bad"});
    EXPECT_EQ(desktop.automation_open(true), nullptr);
  }
  { AutomationWindows automation(app, {"--automation"}); }
  EXPECT_EQ(desktop.automation_open(true), nullptr);
}

}  // namespace
}  // namespace orvel::win::testing
