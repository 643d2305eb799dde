/*
 * Pins down the state message for the chrome page: the keys of its objects and their order, the
 * values a bare window sends, and how settings, profiles, counters and window flags appear in it.
 * A test changes the fixture's app directly, sends the state and reads it back from what the
 * chrome view evaluated. Tests of values go through state(); the test of key order reads the text
 * itself. The last test takes the chrome view away and expects the desktop's journal to stay
 * empty.
 */
#include "win/app/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui_state_fixture.h"

namespace orvel::win {
namespace {

using testing::StateWindow;
using testing::text_keys;

// A list of keys in byte order, as every object of the message lists them.
std::vector<std::string> byte_order(std::vector<std::string> keys) {
  // Strings compare byte by byte and a prefix comes first, so "reader" goes before "readerOpen"
  // and "update" before "updateSnoozed". Sorting here lets the table below list its keys in any
  // order.
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST_F(StateWindow, EveryObjectHasExactlyItsKeysInByteOrder) {
  // The parts read below have to exist first: a tab for tabs[0], a group for groups[0], and an
  // active tab because page is null without one.
  const uint64_t a = add_tab("https://example.com/");
  const uint64_t b = add_tab("https://example.org/");
  const uint64_t ids[] = {a};
  tabs::create_group(app.win.tabs, ids, "Đọc", std::nullopt);
  app.win.tabs.split = tabs::SplitState{a, b, 0.5};
  app.win.tabs.active = a;
  send_ui_state(app, nullptr);
  // Has to be ordered_json: plain nlohmann::json, which state() returns, sorts its keys, and a
  // wrong order in the text would go unnoticed.
  const nlohmann::ordered_json sent = sent_text_order();

  struct Case {
    const char* name;
    nlohmann::ordered_json object;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"top level", sent, {"type",       "tabs",          "groups",    "active",       "collapsedProfiles",
                           "spaceShown", "crashRestore",  "profiles",  "settings",     "page",
                           "window",     "stats",         "downloads", "bookmarksBar", "overview",
                           "update",     "updateSnoozed", "limit",     "safeMode",     "extensions",
                           "side",       "split",         "media",     "filters",      "unsaved"}},
      {"tab", sent["tabs"][0], {"id",           "profile",    "incognito", "url",        "title",
                                "pinned",       "group",      "loading",   "canBack",    "canForward",
                                "audible",      "muted",      "security",  "blocked",    "cookiesBlocked",
                                "favicon",      "thumb",      "sleeping",  "zoom",       "mediaTitle",
                                "reader",       "readerOpen", "popups",    "crashed",    "unresponsive",
                                "memoryMb",     "theme",      "space",     "mediaFiles", "httpsFailed",
                                "downloadsHeld"}},
      {"page",
       sent["page"],
       {"url", "raw", "storeExt", "host", "bookmarked", "shieldsUp", "security", "internal", "incognito", "zoom",
        "ambient", "hidden", "popupsAllowed"}},
      {"window", sent["window"], {"maximized", "fullscreen", "glass", "dark", "win11", "float", "kind", "buttons"}},
      {"split",
       sent["split"],
       {"enabled", "pair", "shown", "preview", "drop", "win", "a", "b", "left", "right", "gap"}},
      {"group", sent["groups"][0], {"id", "profile", "name", "color", "collapsed"}},
      {"security",
       sent["page"]["security"],
       {"level", "protocol", "cipher", "keyExchange", "subject", "issuer", "certError", "issues", "validFrom",
        "validTo", "mixedContent"}},
      {"update",
       sent["update"],
       {"phase", "current", "version", "notes", "received", "total", "message", "checkedAt", "manual"}},
      {"side",
       sent["side"],
       {"open", "here", "width", "reserve", "apps", "unread", "dot", "button", "accent", "motion"}},
      {"media", sent["media"], {"current", "sources", "mini", "now"}},
      {"filters", sent["filters"], {"status", "rules", "lists", "busy", "failed"}},
      {"stats",
       sent["stats"],
       {"totalBlocked", "totalCookiesBlocked", "totalHttpsUpgrades", "day", "todayBlocked", "todayCookiesBlocked"}},
  };
  // Comparing whole lists catches a missing, an extra and a misplaced key alike.
  for (const auto& c : cases) EXPECT_EQ(text_keys(c.object), byte_order(c.keys)) << c.name;
  // A new top-level key changes this count, the table above and the 25 that
  // ui_state_changes_test.cpp expects of its first message. For settings the count is the only
  // check here, as the table does not list their keys.
  EXPECT_EQ(sent.size(), 25u);
  EXPECT_EQ(sent["tabs"][0].size(), 31u);
  EXPECT_EQ(sent["settings"].size(), kSettingsMemberCount);
}

// A subsystem with nothing to report still sends its key, holding an empty array, null, false or
// an idle phase; the key is not left out.
TEST_F(StateWindow, LaterSubsystemsGoOutEmpty) {
  add_tab("https://example.com/");
  const nlohmann::json sent = state();
  EXPECT_EQ(sent["type"], "state");
  EXPECT_EQ(sent["downloads"], nlohmann::json::array());
  EXPECT_EQ(sent["extensions"], nlohmann::json::array());
  EXPECT_TRUE(sent["limit"].is_null());
  EXPECT_EQ(sent["updateSnoozed"], false);
  EXPECT_EQ(sent["update"]["phase"], "idle");
  EXPECT_EQ(sent["update"]["current"], ORVEL_VERSION);
  EXPECT_EQ(sent["media"]["sources"], nlohmann::json::array());
  EXPECT_TRUE(sent["page"]["storeExt"].is_null());
  EXPECT_EQ(sent["window"]["win11"], false);
  EXPECT_EQ(sent["window"]["glass"], "none");
}

TEST_F(StateWindow, WindowWithoutTabs) {
  app.settings.show_bookmarks_bar = true;
  // Its stores are empty, so the lookup returns nullptr, and the message has to go out all the
  // same.
  testing::FakeBookmarks bookmarks;
  const nlohmann::json sent = state(&bookmarks);
  EXPECT_TRUE(sent["active"].is_null());
  EXPECT_TRUE(sent["page"].is_null());
  EXPECT_EQ(sent["tabs"], nlohmann::json::array());
  EXPECT_EQ(sent["spaceShown"], nlohmann::json::object());
  // With no tab to name a profile the lookup asks for "default", and it asks exactly once.
  EXPECT_EQ(bookmarks.asked, std::vector<std::string>{"default"});
}

TEST_F(StateWindow, BrowserWideRecords) {
  app.crash_restore_tabs = 3;
  app.safe_mode = true;
  app.stats.today_blocked = 7;
  app.filter_rule_count = 52000;
  app.filter_list_ids = {"easylist"};
  app.filter_update_running = true;
  app.win.overview_open = true;
  app.win.tabs.collapsed_profiles = {"incognito"};
  profiles::create_profile(app.profiles, "Công việc", std::nullopt);
  // The tab goes into profile "p1" and is put in space 4; spaceShown below maps that profile to
  // that space.
  const uint64_t work = add_tab("https://example.com/", "p1");
  tabs::tab_by_id(app.win.tabs, work)->space = 4;
  const nlohmann::json sent = state();
  EXPECT_EQ(sent["crashRestore"], 3);
  EXPECT_EQ(sent["safeMode"], true);
  EXPECT_EQ(sent["overview"], true);
  EXPECT_EQ(sent["stats"]["todayBlocked"], 7);
  // nlohmann::json reads a list of pairs that each begin with a string as an object, while
  // {"easylist"} has a single element and becomes an array. The status is taken from app because
  // the test does not set it.
  EXPECT_EQ(sent["filters"], (nlohmann::json{{"status", app.filter_status},
                                             {"rules", 52000},
                                             {"lists", {"easylist"}},
                                             {"busy", true},
                                             {"failed", nlohmann::json::object()}}));
  EXPECT_EQ(sent["collapsedProfiles"], nlohmann::json::array({"incognito"}));
  EXPECT_EQ(sent["spaceShown"], (nlohmann::json{{"p1", 4}}));
  // Has to be an ASSERT: reading [1] past the end of a const array is undefined, so the test must
  // stop here if the new profile is absent.
  ASSERT_EQ(sent["profiles"].size(), 2u);
  EXPECT_EQ(sent["profiles"][1]["name"], "Công việc");
  // The test leaves the tab layout alone, so this is the default as the page gets it.
  EXPECT_EQ(sent["settings"]["tabLayout"], "horizontal");
}

// dark comes from two inputs: the light and dark themes ignore the system, and only Theme::System
// follows it. A light theme on a dark system therefore gives false, and a dark theme on a light
// system gives true.
TEST_F(StateWindow, WindowObject) {
  struct Case {
    const char* name;
    Theme theme;
    bool system_dark;
    WindowKind::Kind kind;
    bool page_fullscreen;
    bool dark;
    const char* kind_name;
  };
  const Case cases[] = {
      {"light theme on a dark system", Theme::Light, true, WindowKind::Normal, false, false, "normal"},
      {"system theme, dark", Theme::System, true, WindowKind::Small, false, true, "small"},
      {"system theme, light", Theme::System, false, WindowKind::Peek, true, false, "peek"},
      {"dark theme", Theme::Dark, false, WindowKind::Normal, false, true, "normal"},
  };
  const uint64_t tab = add_tab("https://example.com/");
  // Each pass sets all four inputs again, so no row inherits anything from the one before it.
  for (const auto& c : cases) {
    app.settings.theme = c.theme;
    desktop.set_system_dark(c.system_dark);
    app.win.kind.kind = c.kind;
    // Here fullscreen is reported because a tab holds page fullscreen; no flag of the platform
    // window is set for it.
    app.win.fullscreen_tab = c.page_fullscreen ? std::optional(tab) : std::nullopt;
    const nlohmann::json window = state()["window"];
    EXPECT_EQ(window["dark"], c.dark) << c.name;
    EXPECT_EQ(window["kind"], c.kind_name) << c.name;
    EXPECT_EQ(window["fullscreen"], c.page_fullscreen) << c.name;
  }
  app.win.window->set(platform::Window::Maximized, true);
  app.win.float_chrome = true;
  EXPECT_EQ(state()["window"]["maximized"], true);
  EXPECT_EQ(state()["window"]["float"], true);
  // float_chrome is still true, yet float turns false: the flag has no effect while the tabs are
  // laid out vertically.
  app.settings.tab_layout = TabLayout::Vertical;
  EXPECT_EQ(state()["window"]["float"], false);
}

TEST_F(StateWindow, NoChromeViewNoMessage) {
  app.win.shell_view.reset();
  // Cleared after the view is dropped, so that whatever the journal holds at the end can only come
  // from send_ui_state.
  desktop.clear_journal();
  send_ui_state(app);
  EXPECT_TRUE(desktop.journal().empty());
}

}  // namespace
}  // namespace orvel::win
