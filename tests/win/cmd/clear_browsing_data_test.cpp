// Clearing one profile's browsing data: its own history, thumbnails,
// website data, reopen entries and crashed tabs go; another profile's stay;
// the shared caches are emptied; what cannot be split by profile goes only
// with the only profile; an id outside the list touches nothing.

#include "win/cmd/clear_browsing_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/history/history_store.h"
#include "core/paths/paths.h"
#include "core/tabs/session_file.h"
#include "core/thumbs/thumbnail_names.h"
#include "support/files.h"
#include "win/app/site_icons.h"
#include "win/cmd/page_window.h"
#include "win/content/content_view.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

tabs::SavedTab saved(std::string profile, std::string url) {
  tabs::SavedTab tab;
  tab.profile = std::move(profile);
  tab.url = std::move(url);
  return tab;
}

constexpr std::string_view kCleared = "Đã xoá dữ liệu duyệt web";
constexpr std::string_view kHistoryOnly =
    "Đã xoá lịch sử. Cookie và bộ nhớ đệm của hồ sơ này sẽ xoá được khi mở một tab của hồ sơ rồi xoá lại.";

class ClearBrowsingData : public PageWindow {
 protected:
  ClearBrowsingData() {
    app.profiles.profiles.push_back({.id = "p1", .name = "Một", .color = "#4DA6A1", .created = 1});
    app.images = std::make_shared<SharedImages>();
  }

  fs::path thumbnail(std::string_view profile) const {
    return thumbs::thumbnails_dir() / (thumbs::thumbnail_profile_key(profile) + "-000000000000000000000001.jpg");
  }
  fs::path crashed_file() const { return dir / "session.crashed.json"; }

  // History, a thumbnail, a reopen entry and a crashed tab for each
  // profile; a site icon, a link card and a log for all.
  void fill() {
    for (const std::string_view p : {"default", "p1"}) {
      visit(p, 3, fmt::format("{}.test", p));
      ASSERT_TRUE(history::flush_history(*open_history_store(app, p)));
      orvel::testing::write_bytes(thumbnail(p), "jpg");
      app.reopen.push_back({.profile = std::string(p), .url = fmt::format("https://{}.test/closed", p)});
    }
    tabs::SavedSession crashed;
    crashed.tabs = {saved("p1", "https://p1.test/"), saved("default", "https://d.test/")};
    ASSERT_TRUE(tabs::save_session_file(crashed_file(), crashed).ok());
    app.crash_restore_tabs = 2;
    orvel::testing::write_bytes(site_icons_dir() / "icon", "png");
    app.link_card_cache["https://card.test/"] = {};
    orvel::testing::write_bytes(paths::logs_dir() / "orvel.log", "dòng cũ\n");
    app.downloads = {{.id = 2, .state = "progress"}, {.id = 1, .state = "done"}};
  }

  std::vector<uint64_t> download_ids() const {
    std::vector<uint64_t> out;
    for (const auto& d : app.downloads) out.push_back(d.id);
    return out;
  }

  size_t history_rows(std::string_view profile) {
    auto rows = history::query_history_page("", 0, *open_history_store(app, profile));
    return rows ? rows->size() : 999;
  }

  // Every file under the data directory with its bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file()) out[entry.path().string()] = orvel::testing::read_bytes(entry.path());
    return out;
  }

  std::vector<std::string> toasts(uint64_t tab) const {
    std::vector<std::string> out;
    for (const auto& m : received(tab))
      if (m["type"] == "toast") out.push_back(m["text"]);
    return out;
  }

  // The profiles whose data store the platform was asked to empty.
  std::vector<std::string> cleared_stores() const {
    std::vector<std::string> out;
    for (const auto& e : desktop.journal()) {
      if (e.op != "clear_profile_store") continue;
      for (const std::string p : {"default", "p1"})
        if (e.args == store_hex(p)) out.push_back(p);
    }
    return out;
  }
  static std::string store_hex(const std::string& profile) {
    std::string out;
    for (uint8_t b : profile_store_id("orvel-" + profile)) out += fmt::format("{:02x}", b);
    return out;
  }

  std::vector<std::string> view_ops(uint64_t tab) const { return ops("view tab-" + std::to_string(tab)); }
  bool cleared_website_data(uint64_t tab) const {
    const auto all = view_ops(tab);
    return std::find(all.begin(), all.end(), "clear_website_data") != all.end();
  }
};

TEST_F(ClearBrowsingData, OneProfileIsClearedAndTheOtherKeepsItsData) {
  const uint64_t work = open("https://p1.test/", "p1");
  const uint64_t mine = open("https://default.test/");
  const uint64_t settings = open("orvel://localhost/settings", "p1");
  fill();

  run(ipc::cmd::ClearBrowsingData{}, ipc::IpcSource::page(settings));

  // Through the store itself, once: not through a view of it as well.
  EXPECT_EQ(cleared_stores(), std::vector<std::string>{"p1"});
  EXPECT_FALSE(cleared_website_data(work));
  EXPECT_FALSE(cleared_website_data(mine));
  EXPECT_EQ(history_rows("p1"), 0u);
  EXPECT_EQ(history_rows("default"), 3u);
  EXPECT_FALSE(fs::exists(thumbnail("p1")));
  EXPECT_TRUE(fs::exists(thumbnail("default")));
  ASSERT_EQ(app.reopen.size(), 1u);
  EXPECT_EQ(app.reopen[0].profile, "default");

  // The history image on disk was written without p1's rows at once.
  app.history_stores.erase("p1");
  EXPECT_EQ(history_rows("p1"), 0u);

  const tabs::SavedSession left = tabs::load_session_file(crashed_file()).session;
  ASSERT_EQ(left.tabs.size(), 1u);
  EXPECT_EQ(left.tabs[0].profile, "default");
  EXPECT_EQ(app.crash_restore_tabs, 1u);
  EXPECT_TRUE(fs::is_empty(site_icons_dir()));
  EXPECT_TRUE(app.link_card_cache.empty());
  EXPECT_EQ(orvel::testing::read_bytes(paths::logs_dir() / "orvel.log"), "dòng cũ\n") << "logs are shared";
  EXPECT_EQ(download_ids(), (std::vector<uint64_t>{2, 1})) << "the download list is shared";
  EXPECT_FALSE(app.downloads_save.need_save);
  EXPECT_EQ(toasts(settings), std::vector<std::string>{std::string(kCleared)});
}

TEST_F(ClearBrowsingData, TheOnlyProfileTakesTheSharedRecordsWithIt) {
  fill();
  app.profiles.profiles.pop_back();
  const uint64_t settings = open("orvel://localhost/settings");
  run(ipc::cmd::ClearBrowsingData{}, ipc::IpcSource::page(settings));
  EXPECT_FALSE(fs::exists(crashed_file()));
  EXPECT_EQ(app.crash_restore_tabs, 0u);
  EXPECT_EQ(orvel::testing::read_bytes(paths::logs_dir() / "orvel.log"), "");
  EXPECT_EQ(download_ids(), std::vector<uint64_t>{2}) << "a download in flight stays";
  EXPECT_TRUE(app.downloads_save.need_save);
  // The settings page is the profile's first tab: its data store is cleared.
  EXPECT_EQ(toasts(settings), std::vector<std::string>{std::string(kCleared)});
}

TEST_F(ClearBrowsingData, TheLastCrashedTabOfTheProfileTakesTheFile) {
  tabs::SavedSession crashed;
  crashed.tabs = {saved("p1", "https://p1.test/")};
  ASSERT_TRUE(tabs::save_session_file(crashed_file(), crashed).ok());
  run(ipc::cmd::ClearBrowsingData{"p1"});
  EXPECT_FALSE(fs::exists(crashed_file()));
}

TEST_F(ClearBrowsingData, ASafeModeRunThatMadeNoOfferMakesNoneByClearing) {
  fill();
  app.safe_mode = true;
  app.crash_restore_tabs = 0;
  run(ipc::cmd::ClearBrowsingData{"p1"});
  ASSERT_EQ(tabs::load_session_file(crashed_file()).session.tabs.size(), 1u) << "the other profile's tab stays";
  EXPECT_EQ(app.crash_restore_tabs, 0u);
}

TEST_F(ClearBrowsingData, AnIdOutsideTheListChangesNoFile) {
  const uint64_t settings = open("orvel://localhost/settings");
  fill();
  const auto before = files();
  for (const std::string id : {"def.ault", "../default", "p9", "", "default/"}) {
    desktop.clear_journal();
    run(ipc::cmd::ClearBrowsingData{id}, ipc::IpcSource::page(settings));
    EXPECT_EQ(files(), before) << id;
    EXPECT_TRUE(received(settings).empty()) << id;
    EXPECT_FALSE(cleared_website_data(settings)) << id;
  }
  EXPECT_EQ(app.reopen.size(), 2u);
  EXPECT_EQ(app.link_card_cache.size(), 1u);
  EXPECT_EQ(logs.messages(log::Level::Warn).size(), 5u);
}

// The store is reached whatever the profile's tabs are; only when the
// platform cannot reach it does a live view of the profile, any of them,
// stand in, and without one the toast says the website data stayed.
enum class Through { Store, LastTab, Page, Nothing };

struct ReachCase {
  const char* name;
  bool store_reachable;
  std::vector<bool> p1_tabs_live;  // p1's tabs in order: true with a view
  const char* page_profile;        // the settings page's
  Through through;
};

class WebsiteDataReach : public ClearBrowsingData, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(WebsiteDataReach, TheToastSaysWhetherItWent) {
  const ReachCase& c = GetParam();
  uint64_t last = 0;
  for (bool live : c.p1_tabs_live) last = live ? open("https://p1.test/", "p1") : add_tab("https://p1.test/", "p1");
  const uint64_t page = open("orvel://localhost/settings", c.page_profile);
  if (!c.store_reachable) desktop.fail_next("clear_profile_store", 1, "no store");

  run(ipc::cmd::ClearBrowsingData{"p1"}, ipc::IpcSource::page(page));

  EXPECT_EQ(cleared_stores(),
            c.through == Through::Store ? std::vector<std::string>{"p1"} : std::vector<std::string>{});
  if (last != 0) {
    EXPECT_EQ(cleared_website_data(last), c.through == Through::LastTab);
  }
  EXPECT_EQ(cleared_website_data(page), c.through == Through::Page);
  EXPECT_EQ(toasts(page),
            std::vector<std::string>{std::string(c.through == Through::Nothing ? kHistoryOnly : kCleared)});
}

INSTANTIATE_TEST_SUITE_P(
    ClearBrowsingData, WebsiteDataReach,
    ::testing::Values(
        ReachCase{"EveryTabAsleepAsAfterARestart", true, {false, false}, "default", Through::Store},
        ReachCase{"NoTabOfTheProfile", true, {}, "default", Through::Store},
        ReachCase{"ALiveTab", true, {true}, "default", Through::Store},
        ReachCase{"StoreOutOfReachFirstTabAsleepALaterOneLive", false, {false, true}, "default", Through::LastTab},
        ReachCase{"StoreOutOfReachFirstTabAsleepTheProfilesOwnSettingsPage", false, {false}, "p1", Through::Page},
        ReachCase{"StoreOutOfReachEveryTabAsleep", false, {false, false}, "default", Through::Nothing}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST_F(ClearBrowsingData, AHistoryThatCannotBeWrittenIsTold) {
  const uint64_t page = open("orvel://localhost/settings");
  // p1's history cannot be written where it now points.
  visit("p1", 1);
  orvel::testing::write_bytes(dir / "blocker", "");
  open_history_store(app, "p1")->path = dir / "blocker" / "history.orvel";
  run(ipc::cmd::ClearBrowsingData{"p1"}, ipc::IpcSource::page(page));
  EXPECT_EQ(toasts(page), std::vector<std::string>{"Không xoá được lịch sử của hồ sơ này."});
}

// A long history's clear and write run on a worker: the page hears once
// they are done, and the history is not at hand meanwhile.
TEST_F(ClearBrowsingData, TheToastComesOnceTheHistoryIsClearedOnItsWorker) {
  const uint64_t page = open("orvel://localhost/settings");
  visit("p1", 3);
  hold_history_work();
  run(ipc::cmd::ClearBrowsingData{"p1"}, ipc::IpcSource::page(page));
  EXPECT_TRUE(toasts(page).empty());
  EXPECT_EQ(open_history_store(app, "p1"), nullptr);

  finish_history_work();
  EXPECT_EQ(toasts(page), std::vector<std::string>{std::string(kCleared)});
  EXPECT_EQ(history_rows("p1"), 0u);
}

TEST_F(ClearBrowsingData, WithoutAProfileFromOutsideAPageTheFirstProfileIsClearedSilently) {
  const uint64_t work = open("https://p1.test/", "p1");  // the active tab
  visit("default", 2);
  visit("p1", 2);
  for (const auto& source : {ipc::IpcSource::shell(), ipc::IpcSource::popup(), ipc::IpcSource::page(999)}) {
    run(ipc::cmd::ClearBrowsingData{}, source);
    EXPECT_EQ(history_rows("default"), 0u);
    EXPECT_EQ(history_rows("p1"), 2u);
    EXPECT_TRUE(received(work).empty());
  }
}

}  // namespace
}  // namespace orvel::win::testing
