/*
 * Runs the navigation commands and checks which tab loads what, by the tab's address and by the
 * operations noted for its view. The source of a command matters when an address is opened: a page
 * acts on its own tab, the chrome page on the active one. Several tables share one window across
 * their cases, so a case can start from the address the one before it left.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;

// The profile is left unset, so these tests cover only the choice between the same tab and a new
// one.
ipc::cmd::OpenUrl open_url(std::string url, std::optional<bool> new_tab) {
  ipc::cmd::OpenUrl cmd;
  cmd.url = std::move(url);
  cmd.newTab = new_tab;
  cmd.profile = std::nullopt;
  return cmd;
}

class NavCommands : public CommandWindow {
 protected:
  const tabs::Tab& active() const { return tab(*app.win.tabs.active); }
  std::vector<std::string> view_ops(uint64_t id) const { return ops("view tab-" + std::to_string(id)); }
};

TEST_F(NavCommands, NavigateLoadsTheResolvedInputInTheActiveTab) {
  const uint64_t a = open("https://a.example/");
  struct Case {
    const char* input;
    std::optional<std::string> loaded;
  };
  // Input may be an address, words to search for, or an internal page in its short form. Blank
  // input resolves to nothing, yet the popup closes in that case too.
  const Case cases[] = {
      {"http://example.com", "http://example.com/"},
      {"tin tức", "https://www.google.com/search?q=tin+t%E1%BB%A9c"},
      {"orvel://history", "orvel://localhost/history"},
      {"   ", std::nullopt},
  };
  for (const Case& c : cases) {
    services.calls.clear();
    desktop.clear_journal();
    // Taken before the command, because the blank case expects the address to stay as the previous
    // case left it, here the history page.
    const std::string before = active().url;
    run(ipc::cmd::Navigate{c.input});
    EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"}) << c.input;
    EXPECT_EQ(*app.win.tabs.active, a) << c.input;
    EXPECT_EQ(active().url, c.loaded.value_or(before)) << c.input;
    const auto loads = view_ops(a);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "load " + c.loaded.value_or("")), c.loaded ? 1 : 0) << c.input;
  }
}

TEST_F(NavCommands, OpenUrlByItsSource) {
  struct Case {
    const char* name;
    bool from_page;
    std::optional<bool> new_tab;
    bool opens_tab;
  };
  const Case cases[] = {
      {"page, same tab", true, std::nullopt, false},
      {"page, new tab", true, true, true},
      {"chrome page, same tab", false, false, false},
      {"chrome page, new tab", false, true, true},
  };
  for (const Case& c : cases) {
    // The settings page is opened first and so lies behind the shown tab. That way a load in the
    // sender's tab cannot be mistaken for one in the active tab.
    const uint64_t page = open(omnibox::internal_page_url("settings"));
    const uint64_t shown = open("https://shown.example/");
    const size_t count = app.win.tabs.tabs.size();
    desktop.clear_journal();
    run(open_url("http://example.com", c.new_tab), c.from_page ? IpcSource::page(page) : IpcSource::shell());

    EXPECT_EQ(app.win.tabs.tabs.size(), count + (c.opens_tab ? 1 : 0)) << c.name;
    if (c.opens_tab) {
      EXPECT_EQ(active().url, "http://example.com/") << c.name;
      // A tab opened from a page remembers that page as its opener; one opened from the chrome
      // page has none.
      EXPECT_EQ(active().opener, c.from_page ? std::optional(page) : std::nullopt) << c.name;
    } else if (c.from_page) {
      // The internal page is replaced; the tab in front is left alone.
      EXPECT_EQ(view_ops(page), std::vector<std::string>{"load http://example.com/"}) << c.name;
      EXPECT_EQ(view_ops(shown), std::vector<std::string>{}) << c.name;
      EXPECT_EQ(*app.win.tabs.active, shown) << c.name;
    } else {
      EXPECT_EQ(active().id, shown) << c.name;
      EXPECT_EQ(active().url, "http://example.com/") << c.name;
    }
  }
}

// Blank input must not leave an empty new tab behind. A sender whose tab has no view cannot load
// anything, and the active tab must not be used in its place.
TEST_F(NavCommands, OpenUrlWithNothingToLoadDoesNothing) {
  const uint64_t shown = open("https://shown.example/");
  const uint64_t asleep = add_tab(omnibox::internal_page_url("history"));
  const size_t count = app.win.tabs.tabs.size();
  desktop.clear_journal();
  run(open_url("  ", true));
  run(open_url("  ", std::nullopt));
  run(open_url("http://example.com", std::nullopt), IpcSource::page(asleep));  // a page without a view
  EXPECT_EQ(app.win.tabs.tabs.size(), count);
  EXPECT_EQ(active().url, "https://shown.example/");
  EXPECT_EQ(view_ops(shown), std::vector<std::string>{});
}

// The first two commands run before any tab is open and only have to return without failing.
TEST_F(NavCommands, HistoryStepsReloadAndStopActOnTheActiveView) {
  // Without an active tab there is nothing to act on.
  run(ipc::cmd::Back{});
  run(ipc::cmd::Stop{});

  const uint64_t a = open("https://a.example/");
  open("https://b.example/");
  // The second tab was in front after opening; going back to the first shows that the commands
  // follow the active tab and not the newest.
  activate_tab(app, a);
  desktop.clear_journal();
  run(ipc::cmd::Back{});
  run(ipc::cmd::Forward{});
  run(ipc::cmd::Reload{});
  run(ipc::cmd::Stop{});
  EXPECT_EQ(view_ops(a), (std::vector<std::string>{"go -1", "go 1", "reload", "stop"}));
}

TEST_F(NavCommands, HomeLoadsTheResolvedHomePage) {
  const uint64_t a = open("https://a.example/");
  struct Case {
    const char* homepage;
    std::string loaded;
  };
  // The order of the cases matters: the empty home page loads nothing, so the tab still shows
  // example.org from the case before.
  const Case cases[] = {
      {"orvel://newtab", "orvel://localhost/newtab"},
      {"example.org", "https://example.org/"},
      {"", "https://example.org/"},  // refused: the page stays
  };
  for (const Case& c : cases) {
    app.settings.homepage = c.homepage;
    run(ipc::cmd::Home{});
    EXPECT_EQ(tab(a).url, c.loaded) << c.homepage;
  }
}

}  // namespace
}  // namespace orvel::win::testing
