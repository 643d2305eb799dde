/*
 * Changes settings by key and JSON value and follows each change to where it takes effect:
 * app.settings, the windows' insets, the state shared with the pages, the platform, or a new
 * filter run. The fixture's services only record their calls, so the tests compare the order of
 * requests and not their results. For filters, app.start_filter_run is replaced by a function that
 * collects the jobs. No run ends by itself there; a test plays its results by passing events to
 * handle_user_event.
 */
#include "win/cmd/set_setting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "command_fixture.h"
#include "core/filters/filter_catalogue.h"
#include "core/filters/shields.h"
#include "win/app/filter_updates.h"
#include "win/mod/handle_user_event.h"

namespace orvel::win::testing {
namespace {

class SetSetting : public CommandWindow {
 protected:
  // Calls set_setting directly with the shell as the source, past the decoding and dispatch of a
  // command. Effects add up in the fixture's app and services, so a test making several calls
  // clears what it compares.
  void set(std::string_view key, json::Value value) {
    CommandEnv env{app, services, ipc::IpcSource::shell()};
    set_setting(env, key, std::move(value));
  }
};

// A refused key and a refused value are worded differently in the log. "TabLayout" differs from
// the accepted "tabLayout" only in its first letter, so keys are matched by case.
TEST_F(SetSetting, RefusedKeysAndValuesChangeNothing) {
  struct Case {
    const char* key;
    json::Value value;
    const char* warning;  // its start
  };
  const Case cases[] = {
      {"window", json::Value::object(), "setting không hợp lệ: window"},
      {"lastFilterUpdate", json::Value(5), "setting không hợp lệ: lastFilterUpdate"},
      {"TabLayout", json::Value("vertical"), "setting không hợp lệ: TabLayout"},
      {"tabLayout", json::Value(5), "giá trị setting tabLayout không hợp lệ: "},
  };
  const Settings before = app.settings;
  for (const Case& c : cases) {
    set(c.key, c.value);
    EXPECT_EQ(app.settings, before) << c.key;
    // Stops here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(logs.messages(log::Level::Warn).empty()) << c.key;
    EXPECT_TRUE(logs.messages(log::Level::Warn).back().starts_with(c.warning))
        << logs.messages(log::Level::Warn).back();
  }
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_EQ(services.calls, std::vector<std::string>{});
}

TEST_F(SetSetting, EveryWindowFollowsTheLayoutAndTheActiveOneStays) {
  app.windows.push_back(make_window(1, WindowKind::Normal));
  app.settings.sidebar_width = 300;
  set("tabLayout", json::Value("vertical"));
  EXPECT_EQ(app.settings.tab_layout, TabLayout::Vertical);
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(app.win.id, 0u);
  // The left inset is the sidebar width plus 6: 300 + 6 = 306. The parked window gets the same
  // value without becoming current.
  EXPECT_EQ(app.win.insets.left, 306);
  EXPECT_EQ(app.windows[0].insets.left, 306);
  EXPECT_TRUE(app.windows[0].state_dirty);
  // One close_popup and relayout pair for each of the two windows, then a single push_settings
  // once both are done.
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"close_popup", "relayout", "close_popup", "relayout", "push_settings"}));

  // The bookmarks bar alone leaves the insets to the chrome page.
  services.calls.clear();
  set("showBookmarksBar", json::Value(true));
  EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});
}

TEST_F(SetSetting, TheDownloadSettingsReachTheViewsAtOnce) {
  // A space and non-ASCII letters in the name check that the path comes through unchanged.
  const std::string folder = (dir.path() / "tải về").string();
  std::filesystem::create_directories(folder);
  set("downloadDir", json::Value(folder));
  set("askDownload", json::Value(true));
  EXPECT_EQ(app.content->shared.download_dir, folder);
  EXPECT_TRUE(app.content->shared.ask_download);
  set("downloadDir", json::Value(""));
  EXPECT_EQ(app.content->shared.download_dir, "");
}

// The two switches take different routes: httpsOnly is copied into the shared state, while the
// cookie switch is asked of the platform, where the test desktop records it.
TEST_F(SetSetting, TheHttpsAndCookieSwitchesReachThePagesAtOnce) {
  set("httpsOnly", json::Value(false));
  EXPECT_FALSE(app.content->shared.https_only);
  // No value means never asked, which differs from asked with false. It also shows that changing
  // httpsOnly leaves the cookie switch alone.
  EXPECT_EQ(desktop.third_party_cookies_blocked(), std::nullopt);  // the fixture's start asked nothing
  set("blockThirdPartyCookies", json::Value(false));
  EXPECT_EQ(desktop.third_party_cookies_blocked(), false);
  set("blockThirdPartyCookies", json::Value(true));
  EXPECT_EQ(desktop.third_party_cookies_blocked(), true);
  set("httpsOnly", json::Value(true));
  EXPECT_TRUE(app.content->shared.https_only);
  EXPECT_TRUE(app.settings.block_third_party_cookies);
}

TEST_F(SetSetting, SwitchingSplitViewOffEndsAShownSplit) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  // The split is written straight into the record. The recording services don't take it apart, so
  // the test checks that ending it is requested, and before the settings are pushed.
  app.win.tabs.split = tabs::SplitState{.a = a, .b = b, .ratio = 0.5};
  set("splitView", json::Value(false));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"end_split", "push_settings"}));
}

TEST_F(SetSetting, ThemeColoursEveryPageBackground) {
  const uint64_t a = open("https://a.example/");
  // Drops what opening the tab recorded, so that exactly one background change is expected from
  // the theme.
  desktop.clear_journal();
  set("theme", json::Value("dark"));
  EXPECT_EQ(ops("view tab-" + std::to_string(a)), std::vector<std::string>{"set_background 161a1fff"});
}

}  // namespace
}  // namespace orvel::win::testing

namespace orvel::win::testing {
namespace {

// Filter runs started, kept instead of run.
class FilterSettings : public SetSetting {
 protected:
  FilterSettings() {
    app.settings.filter_lists = {"easylist", "easyprivacy"};
    // Takes the place of the real start and ignores the proxy, so a run stays marked as running
    // until a test sends the event that ends it.
    app.start_filter_run = [this](filters::FilterUpdateJob job, AppProxy) { jobs.push_back(std::move(job)); };
  }
  std::vector<filters::FilterUpdateJob> jobs;
};

// A run downloads when the new choice holds a list the old one lacked: going from easylist and
// easyprivacy to abpvn and easylist adds abpvn, so it downloads although another list is dropped.
// Removing lists or only reordering them still starts a run, without a download. Cosmetic
// filtering, exceptions and the theme start none.
TEST_F(FilterSettings, ANewChoiceOfListsOrSwitchesStartsARunThatDownloadsOnlyForAddedLists) {
  using Lists = std::vector<std::string>;
  struct Case {
    const char* key;
    json::Value value;
    // False is a run that doesn't download, which is not the same as no run.
    std::optional<bool> download;  // none: no run
    bool adblock = true;           // the shields after the change
  };
  const Case cases[] = {
      {"filterLists", json::Value(Lists{"easylist", "easyprivacy", "abpvn"}), true},
      {"filterLists", json::Value(Lists{"abpvn", "easylist"}), true},
      {"filterLists", json::Value(Lists{"easylist"}), false},
      {"filterLists", json::Value(Lists{"easyprivacy", "easylist"}), false},
      {"filterLists", json::Value::array(), false},
      {"adblock", json::Value(false), false, false},
      {"blockCookieBanners", json::Value(false), false},
      {"cosmeticFiltering", json::Value(false), std::nullopt},
      {"shieldExceptions", json::Value(Lists{"a.example"}), std::nullopt},
      {"theme", json::Value("dark"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (" " + c.value.dump()));
    // Every case starts from the same two lists. The shields are worked out again by hand because
    // assigning app.settings bypasses set_setting, and the running flag is cleared because
    // otherwise the next run would be held back as pending.
    app.settings = Settings{};
    app.settings.filter_lists = {"easylist", "easyprivacy"};
    app.content->shared.shields = filters::shield_policy(app.settings);
    app.filter_update_running = false;
    jobs.clear();

    set(c.key, c.value);

    ASSERT_EQ(jobs.size(), c.download ? 1u : 0u);
    // Checked for the cases without a run too: the shields follow the settings at once and don't
    // wait for new filters.
    EXPECT_EQ(app.content->shared.shields, filters::shield_policy(app.settings));
    EXPECT_EQ(app.content->shared.shields.adblock, c.adblock);
    if (!c.download) continue;
    EXPECT_EQ(jobs[0].download, *c.download);
    EXPECT_FALSE(jobs[0].force);
    EXPECT_EQ(jobs[0].seed, filter_seed(app.settings));
    EXPECT_EQ(jobs[0].folder, dir.path() / "Filters");
    EXPECT_TRUE(app.filter_update_running);
  }
}

TEST_F(FilterSettings, AChangeDuringARunIsKeptForOneRunThatFollowsIt) {
  update_filters(app, false, false);
  update_filters(app, true, true);  // a second start while one runs does nothing
  ASSERT_EQ(jobs.size(), 1u);
  // A direct start during a run is dropped, while a settings change during a run is kept, as the
  // next steps show.
  EXPECT_FALSE(app.filter_update_pending);

  set("filterLists", json::Value(std::vector<std::string>{"easylist", "easyprivacy", "abpvn"}));
  set("filterLists", json::Value(std::vector<std::string>{"easylist", "abpvn"}));
  set("blockCookieBanners", json::Value(false));
  ASSERT_EQ(jobs.size(), 1u);  // nothing starts while the first runs
  ASSERT_TRUE(app.filter_update_pending);
  // The first change adds abpvn and needs a download; the other two add no list. True or false or
  // false stays true, so the later changes don't cancel the download.
  EXPECT_TRUE(app.filter_update_pending->download);  // or-ed over the three
  const auto built = app.content->shared.engine;

  // The outdated run's results give way to the run kept for the new settings.
  handle_user_event(app, services,
                    AppEvent::ContentRules{.key = "00000000000000aa", .rules = std::vector<std::string>{"[]"}});
  // With a run pending, the outdated rules aren't even requested.
  EXPECT_EQ(app.content->shared.rules_requested, 0u);
  handle_user_event(app, services, AppEvent::FilterEngine{.engine = std::make_shared<const adblock::Engine>()});
  // The engine event ends the first run, but the engine in use stays the same object; the event
  // only makes room for the pending run.
  EXPECT_EQ(app.content->shared.engine, built);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[1].download);
  // The seed matches the settings as they stand after the third change, so one run covers all
  // three.
  EXPECT_EQ(jobs[1].seed, filter_seed(app.settings));
  EXPECT_TRUE(app.filter_update_running);
  EXPECT_FALSE(app.filter_update_pending);

  // The kept run's own engine is the one in force.
  auto fresh = std::make_shared<const adblock::Engine>();
  handle_user_event(app, services, AppEvent::FilterEngine{.engine = fresh});
  EXPECT_EQ(app.content->shared.engine, fresh);
  // Nothing is pending any more, so the same kind of event now installs its engine and starts no
  // third run.
  EXPECT_EQ(jobs.size(), 2u);
  EXPECT_FALSE(app.filter_update_running);
}

}  // namespace
}  // namespace orvel::win::testing
