/*
 * Sends the active tab to an address and opens internal pages, checking when an existing tab is
 * reused and when a new one appears. `navigate_tab` works on the active tab, while
 * `open_internal_page` first looks for a tab that already shows the page in a matching profile.
 */
#include <gtest/gtest.h>

#include "tab_fixture.h"

namespace orvel::win::testing {
namespace {

using NavigateTab = TabWindow;

TEST_F(NavigateTab, LoadsInTheActiveTabOrOpensOne) {
  navigate_tab(app, "https://a.example/");
  ASSERT_EQ(app.win.tabs.tabs.size(), 1u);
  const uint64_t id = *app.win.tabs.active;
  EXPECT_EQ(view_of(id)->spec().url, "https://a.example/");

  navigate_tab(app, "https://b.example/");
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
  EXPECT_EQ(tab(id).url, "https://b.example/");
  // `spec().url` is the address a view was created with and `url()` the one it has now, so this
  // shows a load in the same view.
  EXPECT_EQ(view_of(id)->url(), "https://b.example/");
  EXPECT_TRUE(view_of(id)->focused());
}

TEST_F(NavigateTab, ASleepingActiveTabWakesOnTheNewAddress) {
  const uint64_t id = add_tab("https://a.example/");
  tabs::tab_by_id(app.win.tabs, id)->sleeping = true;
  navigate_tab(app, "https://b.example/");
  // The view is created on the new address directly; the old one is not loaded first.
  EXPECT_EQ(view_of(id)->spec().url, "https://b.example/");
  EXPECT_FALSE(tab(id).sleeping);
}

TEST_F(NavigateTab, AnOpenSettingsTabShowsTheImportSection) {
  const uint64_t settings = open_tab(app, "orvel://localhost/settings", std::nullopt, false, std::nullopt, true);
  const uint64_t other = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  open_internal_page(app, "settings#import");
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u);
  EXPECT_EQ(app.win.tabs.active, settings);
  EXPECT_EQ(tab(settings).url, "orvel://localhost/settings#import");
  EXPECT_EQ(view_of(settings)->url(), "orvel://localhost/settings#import");
  // Either outcome is right, as the hide may wait for a preview.
  EXPECT_TRUE(view_of(other)->hidden() || app.win.hide_at.contains(other));

  // Without a fragment the page is only shown again.
  activate_tab(app, other);
  desktop.clear_journal();
  open_internal_page(app, "settings");
  EXPECT_EQ(app.win.tabs.active, settings);
  const auto journal = ops("view tab-" + std::to_string(settings));
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const auto& op) { return op.starts_with("load"); }), 0);
}

// The active tab is an ordinary one of the default profile, so the history page of "p1" or of a
// private tab does not match and a third tab opens.
TEST_F(NavigateTab, AnInternalPageOfAnotherProfileOrPrivateIsNotReused) {
  app.profiles.profiles.push_back({.id = "p1", .name = "Work", .color = "#112233"});
  struct Case {
    const char* name;
    std::string profile;
    bool incognito;
  };
  const Case cases[] = {{"other profile", "p1", false}, {"private", "default", true}};
  for (const Case& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    open_tab(app, "orvel://localhost/history", c.profile, c.incognito, std::nullopt, true);
    open_tab(app, "https://a.example/", "default", false, std::nullopt, true);
    open_internal_page(app, "history");
    ASSERT_EQ(app.win.tabs.tabs.size(), 3u) << c.name;
    const tabs::Tab& opened = tab(*app.win.tabs.active);
    EXPECT_EQ(opened.url, "orvel://localhost/history") << c.name;
    EXPECT_EQ(opened.profile, "default") << c.name;
    EXPECT_FALSE(opened.incognito) << c.name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
