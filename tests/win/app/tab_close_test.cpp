/*
 * Closes tabs and checks what is left: the stack of tabs to reopen, the window's own fate, and the
 * records kept per tab. Some tests put tabs straight into the model with `add_tab`, which is
 * enough for the reopen stack; those that look at views, focus or fullscreen go through
 * `open_tab`. `close_tab` does not destroy the window itself here: it sets `app.close_pending`,
 * which the tests read.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tab_fixture.h"

namespace orvel::win::testing {
namespace {

using CloseTab = TabWindow;

// Closes tabs 0 to 29 in order. The oldest sit at the front, so a limit of 25 drops 0 to 4 and
// leaves 5 first and 29 last; 5 is odd, hence the "default" profile.
TEST_F(CloseTab, TheReopenStackKeepsThe25MostRecentWebTabs) {
  for (int i = 0; i < 30; ++i) {
    const uint64_t id = add_tab(fmt::format("https://example.org/{}", i), i % 2 ? "default" : "p1");
    close_tab(app, id);
  }
  ASSERT_EQ(app.reopen.size(), 25u);
  EXPECT_EQ(app.reopen.front().url, "https://example.org/5");
  EXPECT_EQ(app.reopen.front().profile, "default");
  EXPECT_EQ(app.reopen.back().url, "https://example.org/29");
  EXPECT_FALSE(app.reopen.back().incognito);
}

TEST_F(CloseTab, SomeTabsLeaveNothingToReopen) {
  struct Case {
    const char* name;
    std::string url;
    bool incognito;
  };
  const Case cases[] = {
      {"private", "https://example.org/", true},
      {"new-tab page", "orvel://localhost/newtab", false},
      {"bare internal origin", "orvel://localhost", false},
      {"empty address", "", false},
  };
  for (const Case& c : cases) {
    // Stays open, so the tab closed next is not the window's last one. It is not closed itself and
    // so adds nothing to the stack.
    add_tab("https://keep.example/");
    close_tab(app, add_tab(c.url, "default", c.incognito));
    EXPECT_TRUE(app.reopen.empty()) << c.name;
  }
}

// An emptied window is to close unless it is the last normal one, which gets a new-tab page
// instead. A small window closes even with no other window around.
TEST_F(CloseTab, TheLastTabOfAWindow) {
  struct Case {
    const char* name;
    WindowKind::Kind kind;
    bool other_normal;
    bool close_pending;
  };
  const Case cases[] = {
      {"last normal window", WindowKind::Normal, false, false},
      {"small window", WindowKind::Small, false, true},
      {"peek window beside a normal one", WindowKind::Peek, true, true},
      {"normal window beside another", WindowKind::Normal, true, true},
  };
  for (const Case& c : cases) {
    app.windows.clear();
    app.close_pending = false;
    app.win.kind.kind = c.kind;
    if (c.other_normal) app.windows.push_back(make_window(1, WindowKind::Normal));
    const uint64_t last = open_tab(app, "https://example.org/", std::nullopt, false, std::nullopt, true);
    close_tab(app, last);
    EXPECT_EQ(app.close_pending, c.close_pending) << c.name;
    EXPECT_FALSE(app.win.views.contains(last)) << c.name;
    // Asks the desktop, not the app's map, so the headless view itself must be gone too.
    EXPECT_EQ(view_of(last), nullptr) << c.name;
    if (c.close_pending) {
      EXPECT_TRUE(app.win.tabs.tabs.empty()) << c.name;
    } else {
      // A fresh new-tab tab, shown, keeps the window open.
      ASSERT_EQ(app.win.tabs.tabs.size(), 1u) << c.name;
      const tabs::Tab& fresh = app.win.tabs.tabs.front();
      EXPECT_EQ(fresh.url, "orvel://localhost/newtab") << c.name;
      EXPECT_EQ(app.win.tabs.active, fresh.id) << c.name;
      EXPECT_FALSE(view_of(fresh.id)->hidden()) << c.name;
    }
    // Removes the fresh tab of the first row, or the next row's tab would not be the last one.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
  }
}

TEST_F(CloseTab, ClosingTheActiveTabShowsTheNextAndForgetsTheClosedOne) {
  const uint64_t first = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  const uint64_t second = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, true);
  app.settings.tab_previews = false;
  // Planted by hand, so that each record surely exists before the close that has to remove it.
  app.win.capture_due[second] = desktop.now();
  app.win.hide_at[second] = desktop.now();
  app.win.security_infos[second] = tabs::new_page_state("https://example.com/");
  app.win.popup_tab = second;
  close_tab(app, second);
  EXPECT_EQ(app.win.tabs.active, first);
  EXPECT_FALSE(view_of(first)->hidden());
  EXPECT_TRUE(view_of(first)->focused());
  EXPECT_FALSE(app.win.capture_due.contains(second));
  EXPECT_FALSE(app.win.hide_at.contains(second));
  EXPECT_FALSE(app.win.security_infos.contains(second));
  EXPECT_EQ(app.win.popup_tab, std::nullopt);
  EXPECT_TRUE(app.win.state_dirty && app.session_dirty);
  EXPECT_EQ(infos().back(), fmt::format("đóng tab {}", second));
}

TEST_F(CloseTab, AFullscreenPageGivesTheWindowBack) {
  const std::string native = "window " + std::to_string(app.win.window->id());
  for (bool window_fullscreen : {false, true}) {
    const uint64_t keep = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
    const uint64_t page = open_tab(app, "https://b.example/", std::nullopt, false, std::nullopt, true);
    app.win.fullscreen_tab = page;
    app.win.fullscreen = window_fullscreen;
    desktop.clear_journal();
    close_tab(app, page);
    EXPECT_EQ(app.win.fullscreen_tab, std::nullopt);
    const auto journal = ops(native);
    // The native window gets this op when `app.win.fullscreen` was false, and must not get it when
    // that was true: a window that was fullscreen in its own right stays so.
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "set 4=false") != journal.end(), !window_fullscreen);
    close_tab(app, keep);
  }
}

TEST_F(CloseTab, AnUnknownTabIsOnlyLogged) {
  const uint64_t id = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  app.win.state_dirty = false;
  app.session_dirty = false;
  close_tab(app, 77);
  // The line is logged even though no tab has this id, while the model and both dirty flags stay
  // as they were.
  EXPECT_EQ(infos().back(), "đóng tab 77");
  EXPECT_EQ(app.win.tabs.active, id);
  EXPECT_FALSE(app.win.state_dirty || app.session_dirty);
}

}  // namespace
}  // namespace orvel::win::testing
