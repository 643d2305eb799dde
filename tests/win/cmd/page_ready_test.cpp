// What each of the browser's own pages receives when it reports ready:
// the messages in order for every page name, and the data that depends on
// the tab being private, the profile and the settings.

#include "win/cmd/page_ready.h"

#include <gtest/gtest.h>

#include "core/bookmarks/bookmark_edit.h"
#include "core/filters/filter_catalogue.h"
#include "core/paths/paths.h"
#include "core/tabs/session_file.h"
#include "support/files.h"
#include "win/cmd/page_window.h"

namespace orvel::win::testing {
namespace {

using Types = std::vector<std::string>;

// Fixture for the page-ready tests. It adds two helpers to PageWindow: ready() sends the report
// from a fresh tab and returns what came back, and fill_bookmarks() builds a store that is larger
// than the new-tab page shows.
class PageReady : public PageWindow {
 protected:
  PageReady() {
    // A news refresh started by mistake would fetch nothing.
    app.settings.news_sources.clear();
  }

  // The page `name` in a new tab; what it receives once it reports ready.
  std::vector<nlohmann::json> ready(std::string_view name, bool incognito = false, std::string profile = "default") {
    // Each call opens one more tab, so a test that calls ready() twice compares two separate pages
    // and not a page that reported twice.
    const uint64_t tab = open(fmt::format("orvel://localhost/{}", name), std::move(profile), incognito);
    // Opening the tab may already leave entries in the journal and the service calls. Both are
    // emptied here, so the result holds only what the ready report itself caused.
    desktop.clear_journal();
    services.calls.clear();
    run(ipc::cmd::PageReady{std::string(name)}, ipc::IpcSource::page(tab));
    return received(tab);
  }

  // Reduces the messages to their types, in order. Indexing a const message needs the key, so each
  // message must carry a "type".
  static Types types_of(const std::vector<nlohmann::json>& messages) {
    Types types;
    for (const auto& m : messages) types.push_back(m["type"]);
    return types;
  }

  // 30 bookmarks: one at the top, then 15 and 14 in two folders.
  void fill_bookmarks(std::string_view profile) {
    // The store is created on first use by the map's operator[], so a profile needs no setup
    // before its bookmarks are filled in.
    bookmarks::Bookmarks& store = services.bookmark_stores[std::string(profile)];
    bookmarks::add_bookmark(store, "Gốc", "https://goc.test/", 1);
    // The order matters to the tests that index the result: the top bookmark is entry 0, folder
    // A's children are entries 1 to 15, and B's follow from 16.
    for (const auto& [folder, count] : {std::pair{"Thư mục A", 15}, std::pair{"B", 14}}) {
      std::vector<bookmarks::Bookmark> children;
      for (int i = 0; i < count; ++i)
        children.push_back(
            bookmarks::new_bookmark(fmt::format("{} {}", folder, i), fmt::format("https://{}.test/", i), 1));
      bookmarks::Bookmark node = bookmarks::new_bookmark_folder(folder, std::move(children), 1);
      // The folder is built outside the store, so it and its children get their ids from the store
      // before it is moved in.
      bookmarks::assign_bookmark_ids(store, node);
      store.items.push_back(std::move(node));
    }
  }
};

TEST_F(PageReady, EveryPageGetsTheUiMessageFirstThenItsOwnInOrder) {
  struct Case {
    const char* page;
    bool incognito;
    Types types;
  };
  // Page names match exactly, case included: "Settings" and the unknown "khác" get the ui message
  // and nothing more. In a private tab the privacy page gets its settings data but no extensions
  // message.
  const Case cases[] = {
      {"newtab", false, {"ui", "newtab"}},
      {"settings", false, {"ui", "settingsData", "extensions"}},
      {"privacy", false, {"ui", "settingsData", "extensions"}},
      {"privacy", true, {"ui", "settingsData"}},
      {"history", false, {"ui", "history"}},
      {"bookmarks", true, {"ui", "bookmarks"}},
      {"downloads", false, {"ui", "downloads"}},
      {"tasks", false, {"ui", "tasks"}},
      {"about", false, {"ui", "about"}},
      {"whatsnew", false, {"ui", "whatsnew"}},
      {"recovery", false, {"ui", "recovery"}},
      {"Settings", false, {"ui"}},
      {"khác", false, {"ui"}},
  };
  // The ui message is compared whole below, so this value has to come through in its "motion"
  // field.
  app.settings.motion = false;
  app.news.fetching = true;  // no refresh from here
  for (const Case& c : cases) {
    const auto messages = ready(c.page, c.incognito);
    EXPECT_EQ(types_of(messages), c.types) << c.page << (c.incognito ? " riêng tư" : "");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], nlohmann::json({{"type", "ui"}, {"motion", false}}));
    // The tasks page also asks for a measurement. ready() empties the calls for each case, so
    // exactly one request must come from this page alone.
    if (std::string_view(c.page) == "tasks") {
      EXPECT_EQ(services.calls, std::vector<std::string>{"request_measurement 300ms"});
    }
  }
}

TEST_F(PageReady, OnlyATabOfTheWindowIsAnswered) {
  const uint64_t tab = open("orvel://localhost/settings");
  desktop.clear_journal();
  // The sources are the chrome page, the popup page and a page whose tab id is not the open tab's.
  // Sending the name of a real page does not help them: the settings tab that is open must receive
  // nothing.
  for (const ipc::IpcSource source :
       {ipc::IpcSource::shell(), ipc::IpcSource::popup(), ipc::IpcSource::page(tabs::kWindowIdSpan + 1)})
    run(ipc::cmd::PageReady{"settings"}, source);
  EXPECT_TRUE(received(tab).empty());
}

TEST_F(PageReady, APrivateNewTabShowsNoHistoryOrNewsAndFetchesNothing) {
  // With these visits and bookmarks in the default profile, an empty topSites below comes from the
  // tab being private and not from an empty history.
  visit("default", 3, "a.test");
  fill_bookmarks("default");
  const auto messages = ready("newtab", true);
  ASSERT_EQ(messages.size(), 2u);
  const nlohmann::json& m = messages[1];
  EXPECT_EQ(m["incognito"], true);
  EXPECT_EQ(m["topSites"], nlohmann::json::array());
  EXPECT_TRUE(m["news"].is_null());
  EXPECT_FALSE(app.news.fetching);
  // No service is called at all, so not even the site icons are fetched, which an ordinary new tab
  // does ask for.
  EXPECT_TRUE(services.calls.empty());

  // Its profile's first 12 bookmarks, each with the folder that holds it.
  ASSERT_EQ(m["bookmarks"].size(), 12u);
  // A bookmark outside every folder has an empty folder name, not a missing or null one.
  EXPECT_EQ(m["bookmarks"][0]["title"], "Gốc");
  EXPECT_EQ(m["bookmarks"][0]["folder"], "");
  // Entry 0 is the top bookmark and entry 1 is "Thư mục A 0", so entry 11 is "Thư mục A 10". The
  // limit of 12 falls inside the first folder, and B contributes nothing.
  EXPECT_EQ(m["bookmarks"][11]["title"], "Thư mục A 10");
  EXPECT_EQ(m["bookmarks"][11]["folder"], "Thư mục A");
}

TEST_F(PageReady, ANewTabShowsItsProfilesSitesTheKeptNewsAndFetchesTheirIcons) {
  app.profiles.profiles.push_back({.id = "p1", .name = "Một", .color = "#4DA6A1", .created = 1});
  visit("p1", 2, "a.test");
  visit("p1", 1, "www.b.test", 2000);
  visit("default", 1, "c.test");
  // An engine id that is not in the list; the page is told "Google" below.
  app.settings.search_engine = "altavista";
  app.settings.news_sources = {"tuoitre"};
  // The cache is stamped with the double's present time, so its one item counts as fresh and is
  // shown as it is.
  app.news.cache = NewsCache{.items = {{.title = "Tin", .link = "https://tin.test/"}}, .stored_at = desktop.now()};

  const auto messages = ready("newtab", false, "p1");
  ASSERT_EQ(messages.size(), 2u);
  const nlohmann::json& m = messages[1];
  std::vector<std::string> sites;
  for (const auto& row : m["topSites"]) sites.push_back(row["url"]);
  EXPECT_EQ(sites, (std::vector<std::string>{"https://www.b.test/0", "https://a.test/1"}));
  // The icons are asked for in one call, with the hosts in the order of the rows.
  EXPECT_EQ(services.calls, std::vector<std::string>{"fetch_site_icons www.b.test a.test"});
  EXPECT_EQ(m["profile"]["id"], "p1");
  EXPECT_EQ(m["profiles"].size(), 2u);
  EXPECT_EQ(m["incognito"], false);
  EXPECT_EQ(m["engine"], "Google");
  EXPECT_EQ(m["accents"].size(), 7u);
  EXPECT_EQ(m["wallpapers"].size(), 6u);
  EXPECT_EQ(m["wallpapers"][0], nlohmann::json({{"id", "orvel-pond"}, {"name", "Hồ orvel"}}));
  ASSERT_EQ(m["sources"].size(), 5u);
  // The whole catalogue of five is sent, and "on" follows the setting: only tuoitre was put in it,
  // so the first source is off and the second on.
  EXPECT_EQ(m["sources"][0]["on"], false);
  EXPECT_EQ(m["sources"][1], nlohmann::json({{"id", "tuoitre"}, {"name", "Tuổi Trẻ"}, {"on", true}}));
  ASSERT_EQ(m["news"].size(), 1u);
  EXPECT_EQ(m["news"][0]["title"], "Tin");
  for (const char* key : {"stats", "settings"}) EXPECT_TRUE(m[key].is_object()) << key;

  // With the setting off the news is null, although the cache filled above is still there.
  app.settings.newtab_news = false;
  EXPECT_TRUE(ready("newtab").at(1)["news"].is_null());
}

TEST_F(PageReady, TheSettingsPagesGetEveryListWhateverTheSettingsSay) {
  const FilterList& first = filter_catalogue().front();
  // A list counts as cached when its file, named after its id, is in the filters folder. Only the
  // first list gets one, so lists[0] reads true and lists[1] false.
  orvel::testing::write_bytes(filters_dir() / fmt::format("{}.txt", first.id), "! list");
  // The presets come from a fixed catalogue, so all 16 must arrive even when the user keeps no
  // side apps.
  app.settings.side_apps.clear();
  const auto settings = ready("settings");
  const auto privacy = ready("privacy");
  ASSERT_EQ(settings.size(), 3u);
  ASSERT_EQ(privacy.size(), 3u);
  // Both pages share one settings message; the checks after this line hold for the privacy page as
  // well.
  EXPECT_EQ(settings[1], privacy[1]);
  const nlohmann::json& m = settings[1];
  EXPECT_EQ(m["engines"].size(), 6u);
  EXPECT_EQ(m["engines"][5], nlohmann::json({{"id", "coccoc"}, {"name", "Cốc Cốc"}}));
  EXPECT_EQ(m["accents"].size(), 7u);
  EXPECT_EQ(m["accents"][0], nlohmann::json({{"name", "Orvel xanh"}, {"color", "#3A7BD5"}}));
  ASSERT_EQ(m["sidePresets"].size(), 16u);
  EXPECT_EQ(m["sidePresets"][14]["name"], "Lịch Google");
  EXPECT_EQ(m["sidePresets"][14]["kind"], "work");
  EXPECT_EQ(m["sideWidths"], nlohmann::json({380, 460, 560}));
  // The news sources the settings page offers, marked by the setting.
  ASSERT_EQ(m["sources"].size(), 5u);
  EXPECT_EQ(m["sources"][4], nlohmann::json({{"id", "vietnamnet"}, {"name", "VietnamNet"}, {"on", false}}));
  EXPECT_EQ(m["profileColors"].size(), 8u);
  EXPECT_EQ(m["profileColors"][6], "#E8668F");
  ASSERT_EQ(m["lists"].size(), filter_catalogue().size());
  EXPECT_EQ(m["lists"][0]["cached"], true);
  EXPECT_EQ(m["lists"][1]["cached"], false);
  EXPECT_EQ(m["currentProfile"], "default");
  EXPECT_EQ(m["version"], ORVEL_VERSION);
  EXPECT_EQ(m["webview2"], desktop.webkit_version());
  EXPECT_EQ(m["win11"], false);
  EXPECT_EQ(m["update"]["phase"], "idle");
  EXPECT_EQ(m["update"]["current"], ORVEL_VERSION);
  EXPECT_EQ(m["dataDir"], dir.path().string());
  EXPECT_EQ(settings[2], nlohmann::json({{"type", "extensions"},
                                         {"profile", "default"},
                                         {"items", nlohmann::json::array()},
                                         {"busy", false},
                                         {"safeMode", false}}));
}

TEST_F(PageReady, TheHistoryPageSaysWhetherMoreFollow) {
  // The page holds at most 100 rows, and a full one is taken to mean that more may follow: exactly
  // 100 rows give done = false, although no further row exists, while 99 give true.
  for (const auto& [rows, done] : {std::pair{100, false}, std::pair{99, true}}) {
    // The open stores are dropped before their folder is deleted, so that visit() starts on a new
    // history. Otherwise the 100 rows of the first round would still count in the second.
    app.history_stores.clear();
    std::filesystem::remove_all(paths::profile_dir("default"));
    visit("default", rows);
    const nlohmann::json m = ready("history").at(1);
    EXPECT_EQ(m["items"].size(), static_cast<size_t>(rows));
    EXPECT_EQ(m["done"], done) << rows;
    EXPECT_EQ(m["query"], "");
    EXPECT_EQ(m["offset"], 0);
    EXPECT_EQ(m["profile"]["id"], "default");
  }
}

TEST_F(PageReady, WhatsNewNamesTheVersionBeforeOnlyAfterAnUpdate) {
  // Without an update "from" is present but null, and the whole message is compared, so an extra
  // field fails here too.
  EXPECT_EQ(
      ready("whatsnew").at(1),
      nlohmann::json({{"type", "whatsnew"}, {"version", ORVEL_VERSION}, {"from", nullptr}, {"justUpdated", false}}));
  // This one field drives both values: it is passed on as "from", and its being set makes
  // justUpdated true.
  app.whats_new_from = "0.1.28";
  EXPECT_EQ(ready("whatsnew").at(1)["from"], "0.1.28");
  EXPECT_EQ(ready("whatsnew").at(1)["justUpdated"], true);
}

// Only web addresses come back from the crashed session, in every window.
TEST_F(PageReady, TheRecoveryPageCountsTheWebTabsThatCanComeBack) {
  const auto saved = [](const char* url) {
    tabs::SavedTab tab;
    tab.profile = "default";
    tab.url = url;
    return tab;
  };
  tabs::SavedSession crashed;
  // Of these three only the https address counts; the file and the browser's own page do not. The
  // second window adds an http address, which makes the 2 expected below.
  crashed.tabs = {saved("https://a.test/"), saved("file:///tmp/x.html"), saved("orvel://localhost/settings")};
  crashed.windows.emplace_back().tabs = {saved("http://b.test/")};
  // The counts are read from this file, so it has to be written before the page reports ready.
  ASSERT_TRUE(tabs::save_session_file(dir / "session.crashed.json", crashed).ok());
  app.recovery = RecoveryInfo{.disabled = {"thumbnails"}, .label = "capture", .report = "báo cáo"};
  const nlohmann::json m = ready("recovery").at(1);
  EXPECT_EQ(m["restorable"], 2);
  EXPECT_EQ(m["crashed"], true);
  EXPECT_EQ(m["disabled"], nlohmann::json({"thumbnails"}));
  EXPECT_EQ(m["report"], "báo cáo");
  EXPECT_EQ(m["features"]["pageFrames"], true);
}

}  // namespace
}  // namespace orvel::win::testing
