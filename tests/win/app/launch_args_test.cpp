/*
 * Checks how the arguments of a launch become tabs, queued window actions or the addresses for a
 * small window. `open_launch_args` acts on the app, so those tests empty the tabs and views first
 * and then read what it left there. `launch_opens_tab` and `small_window_urls` are checked by
 * their answers alone: whether a launch brings a tab of its own, and which links, if any, a small
 * window should take.
 */
#include <gtest/gtest.h>

#include "tab_fixture.h"

namespace orvel::win::testing {
namespace {

using LaunchArgs = TabWindow;

TEST_F(LaunchArgs, BecomeTabsAndWindowActions) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool at_startup;
    std::vector<std::string> urls;  // of the tabs opened, private ones marked "private "
    size_t new_windows = 0;
  };
  // The same arguments can mean different things at start-up and when forwarded: --new-window
  // queues a window only when forwarded, and an empty launch opens the new tab page only then.
  // After the first -- everything is input, so the later --incognito and -- are tried as
  // addresses, open nothing, and example.org alone becomes a tab.
  const Case cases[] = {
      {"--new-window at start-up", {"--new-window"}, true, {}},
      {"--new-window forwarded", {"--new-window"}, false, {}, 1},
      {"nothing forwarded", {}, false, {"orvel://localhost/newtab"}},
      {"nothing at start-up", {}, true, {}},
      {"only blanks and unknown options", {"  ", "--verbose", ""}, false, {"orvel://localhost/newtab"}},
      {"a link and a file", {"example.org", "/tmp/a.html"}, true, {"https://example.org/", "file:///tmp/a.html"}},
      {"--incognito", {"--incognito"}, true, {"private orvel://localhost/newtab"}},
      {"options after -- are input", {"--", "--incognito", "--", "example.org"}, true, {"https://example.org/"}},
      {"--import", {"--import"}, true, {"orvel://localhost/settings#import"}},
      {"an internal page is no launch address", {"orvel://settings"}, false, {"orvel://localhost/newtab"}},
  };
  for (const Case& c : cases) {
    // One app serves all the cases, so tabs, views and queued actions left by the case before
    // would be counted again.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.pending_actions.clear();
    open_launch_args(app, c.args, c.at_startup);
    std::vector<std::string> urls;
    for (const tabs::Tab& t : app.win.tabs.tabs) urls.push_back((t.incognito ? "private " : "") + t.url);
    EXPECT_EQ(urls, c.urls) << c.name;
    EXPECT_EQ(app.pending_actions.size(), c.new_windows) << c.name;
    for (const auto& action : app.pending_actions) {
      const auto* window = std::get_if<PendingWindowAction::NewWindow>(&action.value);
      ASSERT_NE(window, nullptr) << c.name;
      EXPECT_FALSE(window->incognito) << c.name;
      EXPECT_EQ(app.win.deadline, desktop.now()) << c.name;
    }
  }
}

TEST_F(LaunchArgs, SayWhetherAStartOpensATabOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool opens;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"--new-window", {"--new-window"}, false},
      {"blanks and unknown options", {" ", "--verbose"}, false},
      {"an internal page", {"orvel://settings"}, false},
      {"an option after -- is input, and no address", {"--", "--incognito"}, false},
      {"an address", {"example.org"}, true},
      {"--incognito", {"--incognito"}, true},
      {"--import", {"--import"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(launch_opens_tab(c.args, ""), c.opens) << c.name;
}

TEST_F(LaunchArgs, TheFirstTabWaitsForItsPageBehindTheLaunchsOwn) {
  app.win.tabs = tabs::empty_tab_store(0);
  app.win.views.clear();
  const uint64_t first = open_waiting_tab(app);
  // The waiting tab is in the tab list but has no view yet. Below it is also not marked as
  // sleeping, so a missing view must not be taken for sleep.
  EXPECT_FALSE(app.win.views.contains(first));
  open_launch_args(app, {"example.org"}, true);
  ASSERT_EQ(app.win.tabs.tabs.size(), 2u);
  ASSERT_TRUE(app.win.tabs.active);
  EXPECT_NE(*app.win.tabs.active, first);
  EXPECT_TRUE(app.win.views.contains(*app.win.tabs.active));
  EXPECT_FALSE(app.win.views.contains(first));
  EXPECT_FALSE(tabs::tab_by_id(app.win.tabs, first)->sleeping);
  // Chosen, it gets its page.
  activate_tab(app, first);
  EXPECT_TRUE(app.win.views.contains(first));
  EXPECT_EQ(app.win.views.at(first).view->url(), "orvel://localhost/newtab");

  // A launch that showed nothing after all: the first tab is built.
  app.win.tabs = tabs::empty_tab_store(0);
  app.win.views.clear();
  const uint64_t alone = open_waiting_tab(app);
  // An internal page is no launch address, so this launch opens nothing. The waiting tab then
  // stays active and has to get its view at once, or the window would have no page to show.
  open_launch_args(app, {"orvel://settings"}, true);
  EXPECT_EQ(app.win.tabs.active, alone);
  EXPECT_TRUE(app.win.views.contains(alone));
}

TEST_F(LaunchArgs, OnlyTheLastTabOfALaunchIsShownTheOthersLoadBehindIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    size_t shown;  // the index of the launch's tab shown, among the tabs opened
  };
  // The index counts from 0, so three addresses give 2. A new window is no tab, so with
  // --new-window at the end b.example at 1 is still the last tab.
  const Case cases[] = {
      {"three addresses", {"a.example", "b.example", "c.example"}, 2},
      {"an address before a private tab", {"a.example", "--incognito"}, 1},
      {"a new window after the addresses", {"a.example", "b.example", "--new-window"}, 1},
  };
  for (const Case& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.pending_actions.clear();
    open_launch_args(app, c.args, false);
    const std::vector<tabs::Tab>& opened = app.win.tabs.tabs;
    // Must stop the test when too few tabs opened, because the next line indexes the list by
    // `shown`.
    ASSERT_GT(opened.size(), c.shown) << c.name;
    EXPECT_EQ(app.win.tabs.active, opened[c.shown].id) << c.name;
    for (size_t i = 0; i < opened.size(); ++i) {
      ASSERT_TRUE(app.win.views.contains(opened[i].id)) << c.name << ": every page loads, " << i;
      EXPECT_EQ(app.win.views.at(opened[i].id).shown, i == c.shown) << c.name << ": tab " << i;
    }
  }
}

TEST_F(LaunchArgs, SmallWindowLinks) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::vector<std::string>> urls;
    bool setting = true;
  };
  const Case cases[] = {
      {"two links",
       {"https://a.example/x", " b.org "},
       std::vector<std::string>{"https://a.example/x", "https://b.org/"}},
      {"blank arguments are skipped", {"", "https://a.org/"}, std::vector<std::string>{"https://a.org/"}},
      {"the first four",
       {"a.org", "b.org", "c.org", "d.org", "e.org"},
       std::vector<std::string>{"https://a.org/", "https://b.org/", "https://c.org/", "https://d.org/"}},
      {"setting off", {"https://a.org/"}, std::nullopt, false},
      {"an option", {"https://a.org/", "--incognito"}, std::nullopt},
      {"a bare --", {"--", "https://a.org/"}, std::nullopt},
      {"an internal page", {"orvel://settings"}, std::nullopt},
      {"a file", {"file:///tmp/a.html"}, std::nullopt},
      // Nothing to open: the hand-over is an ordinary launch.
      {"no arguments", {}, std::nullopt},
      {"only blanks", {" ", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Set again for each case, so the row with the setting off does not affect those after it.
    app.settings.small_window_links = c.setting;
    EXPECT_EQ(small_window_urls(app, c.args), c.urls) << c.name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
