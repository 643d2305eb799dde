/*
 * Opens tabs and checks where they land, which profile and data store they get, and what happens
 * when the view cannot be created. `open_tab` adds the tab to a window's model, builds its view
 * and, if asked, activates it; the tests follow these steps through the log, the model and the
 * view's spec. `add_tab` supplies openers and other tabs that have no view yet. Tests that loop
 * over cases with a fixed set of tabs empty the store and the views before each row.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tab_fixture.h"
#include "win/content/content_view.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

using OpenTab = TabWindow;

TEST_F(OpenTab, LogsWhatItOpensFromWhereOverWhat) {
  const uint64_t first = open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
  const uint64_t page = open_tab(app, "https://example.org/", std::nullopt, false, first, false);
  const uint64_t settings = open_tab(app, "orvel://localhost/settings", std::nullopt, false, std::nullopt, true);
  const uint64_t bare = open_tab(app, "orvel://localhost?x", std::nullopt, false, std::nullopt, false);
  EXPECT_EQ(infos(), (std::vector<std::string>{
                         "mở tab 1 (tab mới) kích hoạt=true mở từ=None đang xem=None",
                         "mở tab 2 (trang web) kích hoạt=false mở từ=Some(1) đang xem=Some(1)",
                         "mở tab 3 (trang nội bộ) kích hoạt=true mở từ=None đang xem=Some(1)",
                         "mở tab 4 (tab mới) kích hoạt=false mở từ=None đang xem=Some(3)",
                     }));
  EXPECT_EQ((std::vector<uint64_t>{first, page, settings, bare}), (std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(app.win.tabs.active, settings);
  // Every tab got its view; the background ones are built but not shown.
  for (uint64_t id : {first, page, settings, bare}) EXPECT_TRUE(app.win.views.contains(id)) << id;
  EXPECT_TRUE(view_of(settings)->frame() && !view_of(settings)->hidden());
  EXPECT_EQ(view_of(settings)->frame(), (platform::RectPt{0, 90, 1280, 730}));
  EXPECT_TRUE(view_of(page)->hidden());
  EXPECT_EQ(view_of(first)->spec().url, "orvel://localhost/newtab");
}

TEST_F(OpenTab, KeyboardGoesToTheAddressBarOnlyOnTheNewTabPage) {
  const uint64_t fresh = open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
  EXPECT_EQ(shell_messages("focusOmnibox"), 1u);
  // It names the tab, whose state may reach the page after the keys typed.
  EXPECT_EQ(shell_messages(fmt::format(R"("tab":{})", fresh)), 1u);
  const uint64_t page = open_tab(app, "https://example.org/", std::nullopt, false, std::nullopt, true);
  // Still the one message from the first tab, as the journal keeps its entries; the web page takes
  // the focus itself.
  EXPECT_EQ(shell_messages("focusOmnibox"), 1u);
  EXPECT_TRUE(view_of(page)->focused());
}

// The order of choice is the given profile, the opener's, the first in the list, then "default". A
// profile that is not in the list is passed over: "p9" with an opener in "p3" gives "p3", and with
// an opener in "gone" gives "default", the first one.
TEST_F(OpenTab, SettlesOnAKnownProfile) {
  app.profiles.profiles.push_back({.id = "p3", .name = "Work", .color = "#112233"});
  struct Case {
    const char* name;
    std::optional<std::string> given;
    std::string near;  // the opener's (and active tab's) profile
    std::string want;
    bool no_profiles = false;
  };
  const Case cases[] = {
      {"a known one is kept", "p3", "default", "p3"},
      {"an unknown one gives the opener's", "p9", "p3", "p3"},
      {"none gives the opener's", std::nullopt, "p3", "p3"},
      {"an opener of a deleted profile gives the first", std::nullopt, "gone", "default"},
      {"both unknown give the first", "p9", "gone", "default"},
      {"without profiles, default", "p3", "gone", "default", true},
  };
  for (const Case& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    // A copy, put back at the end of the row, because the last case empties the list.
    auto known = app.profiles;
    if (c.no_profiles) app.profiles.profiles.clear();
    const uint64_t opener = add_tab("https://opener.example/", c.near, true);
    const uint64_t id = open_tab(app, "https://example.org/", c.given, false, opener, true);
    EXPECT_EQ(tab(id).profile, c.want) << c.name;
    EXPECT_EQ(view_of(id)->spec().store_id, profile_store_id("orvel-" + c.want)) << c.name;
    app.profiles = known;
  }
}

TEST_F(OpenTab, AnOpenerOfADeletedProfileMakesNoStoreOfIt) {
  // The private tab of a profile that was deleted opens a link.
  const uint64_t opener = add_tab("https://opener.example/", "p7", true);
  app.win.tabs.active = opener;
  open_tab(app, "https://example.org/a", std::nullopt, false, opener, true);
  open_tab(app, "https://example.org/b", std::nullopt, false, opener, false);
  // The opener came from `add_tab` and has no view, so these are the two tabs just opened, one
  // shown and one in the background.
  ASSERT_EQ(app.win.views.size(), 2u);
  for (const auto& [id, view] : app.win.views) {
    const auto& spec = static_cast<platform::HeadlessView*>(view.view.get())->spec();
    EXPECT_EQ(spec.store, platform::ViewSpec::Profile) << id;
    EXPECT_NE(spec.store_id, profile_store_id("orvel-p7")) << id;
    EXPECT_EQ(spec.store_id, profile_store_id("orvel-default")) << id;
  }
}

TEST_F(OpenTab, PrivateTabsGetAStoreInMemory) {
  const uint64_t shown = open_tab(app, std::nullopt, std::nullopt, true, std::nullopt, true);
  const uint64_t background = open_tab(app, "https://example.org/", std::nullopt, true, std::nullopt, false);
  for (uint64_t id : {shown, background}) {
    EXPECT_EQ(view_of(id)->spec().store, platform::ViewSpec::Ephemeral) << id;
    EXPECT_TRUE(tab(id).incognito) << id;
  }
}

TEST_F(OpenTab, AViewThatCannotBeBuiltDropsTheTab) {
  struct Case {
    const char* name;
    bool incognito;
    bool activate;
    bool dropped;
  };
  const Case cases[] = {
      {"shown", false, true, true},
      {"shown, private", true, true, true},
      // A private tab never waits for a view that could get a store on disk.
      {"in the background, private", true, false, true},
      // An ordinary one waits for its view until it is shown.
      {"in the background", false, false, false},
  };
  for (const Case& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    const uint64_t before = open_tab(app, "https://before.example/", std::nullopt, false, std::nullopt, true);
    // Set after the earlier tab has its view, so the failure hits the tab under test.
    desktop.fail_next("create_view", 1, "no web process");
    // The log grows across the rows; from this index on the errors belong to this row.
    const size_t errors_before = errors().size();
    // An id comes back even when the tab is dropped, so it has to be looked up before use.
    const uint64_t id = open_tab(app, "https://example.org/", std::nullopt, c.incognito, std::nullopt, c.activate);
    EXPECT_EQ(tabs::tab_by_id(app.win.tabs, id) == nullptr, c.dropped) << c.name;
    EXPECT_EQ(app.win.tabs.active, before) << c.name;
    EXPECT_FALSE(app.win.views.contains(id)) << c.name;
    EXPECT_FALSE(view_of(before)->hidden()) << c.name;
    const std::vector<std::string> all = errors();
    const std::vector<std::string> logged(all.begin() + static_cast<std::ptrdiff_t>(errors_before), all.end());
    std::vector<std::string> want{fmt::format("tạo tab {} thất bại: no web process", id)};
    if (c.dropped) want.push_back(fmt::format("không mở được tab mới — bỏ tab {}", id));
    EXPECT_EQ(logged, want) << c.name;
  }
}

TEST_F(OpenTab, FromASmallWindowGoesToTheMostRecentlyFocusedNormalWindow) {
  // Normal windows 0 (active) and 1, window 1 focused last; then small
  // window 2 with its one page becomes the active one.
  app.windows.push_back(make_window(1, WindowKind::Normal));
  app.focus_order = {0, 1};
  switch_to_window(app, 1);
  // `make_window` runs first, then `exchange` puts window 2 in `app.win` and returns window 1,
  // which joins window 0 in `app.windows`. A window is thus either the active one or in the list,
  // not both.
  app.windows.push_back(std::exchange(app.win, make_window(2, WindowKind::Small)));
  add_tab("https://small.example/");
  app.win.tabs.active = app.win.tabs.tabs.front().id;
  const uint64_t small_opener = app.win.tabs.tabs.front().id;
  desktop.clear_journal();
  const uint64_t id = open_tab(app, "https://example.org/", std::nullopt, false, small_opener, true);

  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(window_of_tab(app, id), 1u);
  EXPECT_EQ(app.win.tabs.active, id);
  // The opener lives in the small window, so the link to it is not carried over to window 1.
  EXPECT_EQ(tab(id).opener, std::nullopt);
  // `app.win` is window 1 by now, so these are the ops that brought that window forward.
  const std::string native = "window " + std::to_string(app.win.window->id());
  EXPECT_EQ(ops(native), (std::vector<std::string>{"set 2=false", "show activate", "bring_to_front"}));
  // Both fields are None because the line describes window 1, which had no tabs, after the opener
  // was dropped.
  EXPECT_TRUE(infos().back().ends_with("mở từ=None đang xem=None")) << infos().back();
}

// Unlike the small window above, this one has no page yet, so the tab stays here although normal
// window 0 exists.
TEST_F(OpenTab, AnEmptySmallWindowKeepsItsFirstTab) {
  app.windows.push_back(std::exchange(app.win, make_window(2, WindowKind::Small)));
  const uint64_t id = open_tab(app, "https://example.org/", std::nullopt, false, std::nullopt, true);
  EXPECT_EQ(app.win.id, 2u);
  EXPECT_EQ(window_of_tab(app, id), 2u);
}

// Light and Dark ignore the system setting, which the first two rows set to the opposite; System
// follows it.
TEST_F(OpenTab, ViewBackgroundFollowsTheTheme) {
  struct Case {
    Theme theme;
    bool system_dark;
    std::string background;
  };
  const Case cases[] = {
      {Theme::Light, true, "ffffffff"},
      {Theme::Dark, false, "161a1fff"},
      {Theme::System, true, "161a1fff"},
      {Theme::System, false, "ffffffff"},
  };
  for (const Case& c : cases) {
    app.settings.theme = c.theme;
    desktop.set_system_dark(c.system_dark);
    // A background tab will do, as its view is built during the call. Each row gets a new id and
    // so a journal target of its own.
    const uint64_t id = open_tab(app, "https://example.org/", std::nullopt, false, std::nullopt, false);
    const auto journal = ops("view tab-" + std::to_string(id));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "set_background " + c.background), journal.end())
        << static_cast<int>(c.theme) << c.system_dark;
  }
}

TEST_F(OpenTab, AZoomedTabKeepsItsZoom) {
  const uint64_t zoomed = add_tab("https://example.org/");
  const uint64_t plain = add_tab("https://example.net/");
  tabs::tab_by_id(app.win.tabs, zoomed)->zoom = 1.5;
  // So close to 1 that it counts as no zoom: the view stays at exactly 1.0, while 1.5 is applied
  // and also kept in the view's record.
  tabs::tab_by_id(app.win.tabs, plain)->zoom = 1.005;
  ASSERT_TRUE(ensure_tab_view(app, zoomed));
  ASSERT_TRUE(ensure_tab_view(app, plain));
  EXPECT_EQ(view_of(zoomed)->zoom(), 1.5);
  EXPECT_EQ(app.win.views.at(zoomed).zoom, 1.5);
  EXPECT_EQ(view_of(plain)->zoom(), 1.0);
  EXPECT_FALSE(ensure_tab_view(app, 999));
}

}  // namespace
}  // namespace orvel::win::testing
