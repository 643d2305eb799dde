// The settings page's import on the browser's side: the scan it asks for,
// the checks before a run, what is remembered, and the merge of what a run
// read into the profile, with the pages told. The reading runs on the
// test's thread; the thread itself is the end-to-end test's.

#include "win/cmd/import_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/import/import_fixture.h"
#include "win/app/bookmark_stores.h"
#include "win/app/import_start.h"
#include "win/mod/browser_worker_services.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

// Joins a window with a Chromium home on disk, so that a run can be followed from the command to
// the merge without a thread. The command leaves its job in `jobs`, and `finish` reads that job
// and passes the result to the same handler that takes the browser's events.
class Imports : public UserEventWindow, public imports::testing::ChromiumHome {
 protected:
  std::vector<ImportJob> jobs;
  BrowserWorkerServices workers;
  // Built from `workers`, so it must be declared after it: members are initialized in the order of
  // their declaration.
  EventServices browser{workers, fake, fake};
  uint64_t settings_page = 0, history_page = 0, web = 0;

  Imports() {
    // Two addresses in all, one directly on the bar and one inside a folder under "other"; the
    // merge test counts both.
    orvel::testing::write_bytes(profile / "Bookmarks", R"({"roots":{
        "bookmark_bar":{"type":"folder","children":[{"type":"url","name":"A","url":"https://a.example/"}]},
        "other":{"type":"folder","children":[{"type":"folder","name":"Thư mục","children":[
            {"type":"url","name":"F","url":"file:///f"}]}]}}})");
    // Chromium keeps visit times in microseconds, so the second row, larger by 1000000, is one
    // second later than the first.
    imports::testing::run_sql(profile / "History",
                              std::string(imports::testing::kChromiumHistoryLayout) +
                                  "INSERT INTO urls(url, title, visit_count, last_visit_time) VALUES"
                                  " ('https://a.example/', 'A', 2, 13300000000000000),"
                                  " ('https://b.example/', 'B', 1, 13300000001000000);");
    // The second profile must exist before the settings page opens in it. As that page is not in
    // the first profile, a test can tell a target taken from the page (p2) from one taken from the
    // head of the list (default).
    app.profiles.profiles.push_back({.id = "p2", .name = "Hai", .color = "#5291DE", .created = 1});
    settings_page = open("orvel://localhost/settings", "p2");
    history_page = open("orvel://localhost/history");
    web = open("https://a.example/");
    // Returning true tells the command that a worker has started; the job waits here until a test
    // reads it.
    app.start_import_run = [this](ImportJob job) {
      jobs.push_back(std::move(job));
      return true;
    };
  }

  // Reads a started job and hands its result to the browser's own merge.
  void finish(const ImportJob& job) { (void)handle_user_event(app, services, browser, read_import(job)); }

  // Asks for both kinds of data and leaves the target and the remembering unset, so each test sets
  // only the fields it is about.
  ipc::cmd::ImportRun run_of(std::string browser, std::string path) {
    return {.browser = std::move(browser),
            .path = std::move(path),
            .bookmarks = true,
            .history = true,
            .profile = std::nullopt,
            .remember = std::nullopt};
  }
};

// In the expected value, the extra pair of braces around a browser and around a profile makes a
// list of one object, because nlohmann turns a list of string-led pairs into an object. The dump
// sorts keys by name, so the order written here does not matter to the comparison.
TEST_F(Imports, AScanAnswersTheAskingInternalPageOnly) {
  const std::string expected =
      nlohmann::json{
          {"type", "importSources"},
          {"browsers",
           {{{"engine", "chromium"},
             {"id", "chromium"},
             {"name", "Chromium"},
             {"profiles",
              {{{"hasBookmarks", true}, {"hasHistory", true}, {"name", "Default"}, {"path", profile.string()}}}}}}}}
          .dump();
  for (const ipc::IpcSource source : {ipc::IpcSource::shell(), ipc::IpcSource::popup()}) {
    run(ipc::cmd::ImportScan{}, source);
    EXPECT_EQ(page_messages(settings_page, "importSources"), 0u);
  }
  run(ipc::cmd::ImportScan{}, ipc::IpcSource::page(settings_page));
  EXPECT_EQ(page_messages(settings_page, expected), 1u);
  EXPECT_EQ(page_messages(history_page, "importSources"), 0u);
}

// Only a profile the scan finds is read or remembered: a page could name
// any folder otherwise.
TEST_F(Imports, ARunOutsideTheScanIsRefused) {
  // A source is remembered beforehand, so a refused run that still stored its own would show as a
  // change.
  const SyncSource kept{.browser = "firefox", .profile_path = "/x", .target_profile = "default"};
  app.settings.sync_source = kept;
  const std::string refused =
      R"({"result":{"bookmarks":0,"bookmarksPresent":0,"errors":["Nguồn nhập không hợp lệ"],"history":0,"notes":[]},"type":"importDone"})";
  // The one valid pair is "chromium" with the exact path the scan reports. The cases break either
  // the id or the path; the last starts inside the browser's folder but steps back out of the
  // profile, so a path that merely begins correctly is not enough.
  const std::pair<std::string, std::string> cases[] = {
      {"chromium", "/etc"},
      {"chrome", profile.string()},  // a real profile under another browser's id
      {"firefox", profile.string()},
      {"chromium", (home / ".config/chromium/Default/..").string()},
  };
  for (const auto& [browser, path] : cases) {
    desktop.clear_journal();
    ipc::cmd::ImportRun cmd = run_of(browser, path);
    // Remembering is asked for on purpose: the refusal has to come before any setting is stored.
    cmd.remember = true;
    run(cmd, ipc::IpcSource::page(settings_page));
    EXPECT_EQ(page_messages(settings_page, refused), 1u) << browser << " " << path;
  }
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(app.settings.sync_source, kept);
  EXPECT_FALSE(app.settings.auto_sync);
  EXPECT_FALSE(app.settings_dirty);
}

// A named profile counts only if it exists. "p-deleted" therefore falls back to the page's own p2,
// and from the chrome page, which has no tab to take a profile from, to the first profile,
// default.
TEST_F(Imports, TheTargetIsTheNamedProfileElseThePagesElseTheFirst) {
  struct Case {
    std::optional<std::string> profile;
    ipc::IpcSource source;
    std::string target;
  };
  const Case cases[] = {
      {"default", ipc::IpcSource::page(settings_page), "default"},
      {"p-deleted", ipc::IpcSource::page(settings_page), "p2"},
      {std::nullopt, ipc::IpcSource::page(settings_page), "p2"},
      {"p-deleted", ipc::IpcSource::shell(), "default"},
  };
  for (const Case& c : cases) {
    // Each case starts with no jobs, so that `jobs[0]` is the job of this case.
    jobs.clear();
    ipc::cmd::ImportRun cmd = run_of("chromium", profile.string());
    cmd.profile = c.profile;
    run(cmd, c.source);
    ASSERT_EQ(jobs.size(), 1u);
    const bool from_page = c.source.kind == ipc::IpcSource::Kind::Page;
    // The job carries the asking tab only if a page asked; from the chrome page the field stays
    // empty.
    EXPECT_EQ(jobs[0], (ImportJob{.page = from_page ? std::optional(settings_page) : std::nullopt,
                                  .folder = profile,
                                  .profile = c.target,
                                  .label = "Từ Chromium",
                                  .engine = imports::ImportEngine::Chromium,
                                  .bookmarks = true,
                                  .history = true}));
  }
}

// The first run imports without storing anything. The second stores p2, the profile really used,
// and not the missing name it was given, along with the kinds chosen: bookmarks yes, history no.
// Both runs start a job.
TEST_F(Imports, RememberStoresTheResolvedTargetAndTurnsSyncOn) {
  ipc::cmd::ImportRun cmd = run_of("chromium", profile.string());
  cmd.history = false;
  cmd.remember = false;
  run(cmd, ipc::IpcSource::page(settings_page));
  EXPECT_FALSE(app.settings.sync_source);
  EXPECT_FALSE(app.settings_dirty);

  cmd.remember = true;
  cmd.profile = "p-deleted";
  run(cmd, ipc::IpcSource::page(settings_page));
  EXPECT_EQ(app.settings.sync_source, (SyncSource{.browser = "chromium",
                                                  .profile_path = profile.string(),
                                                  .target_profile = "p2",
                                                  .bookmarks = true,
                                                  .history = false}));
  EXPECT_TRUE(app.settings.auto_sync);
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(jobs.size(), 2u);
}

TEST_F(Imports, ARunMergesOnceAndTellsThePages) {
  run(run_of("chromium", profile.string()), ipc::IpcSource::page(settings_page));
  ASSERT_EQ(jobs.size(), 1u);
  finish(jobs[0]);

  EXPECT_EQ(
      page_messages(
          settings_page,
          R"({"result":{"bookmarks":2,"bookmarksPresent":0,"errors":[],"history":2,"notes":[]},"type":"importDone"})"),
      1u);
  // The history page is open in default while the import went into p2, yet it is told as well: the
  // message goes to internal pages whatever their profile, and not to the web page.
  for (uint64_t page : {settings_page, history_page})
    EXPECT_EQ(page_messages(page, R"({"type":"bookmarksChanged"})"), 1u);
  EXPECT_EQ(page_messages(web, "bookmarksChanged"), 0u);
  // The bar's bookmarks land at the top level, the other folders as folders.
  const bookmarks::Bookmarks& tree = *profile_bookmarks(app, "p2");
  // The run named no profile, so the data is in p2, the profile of the asking page.
  ASSERT_EQ(tree.items.size(), 2u);
  EXPECT_EQ(tree.items[0].url, "https://a.example/");
  EXPECT_EQ(tree.items[1].title, "Dấu trang khác");
  EXPECT_TRUE(fs::exists(paths::profile_dir("p2") / "bookmarks.json"));

  desktop.clear_journal();
  // Reading the same job again stands for a second import of an unchanged source. Both bookmarks
  // are now counted as present, none is added, and the tree keeps its two top entries.
  finish(jobs[0]);
  EXPECT_EQ(page_messages(settings_page, R"("bookmarks":0,"bookmarksPresent":2,"errors":[])"), 1u);
  EXPECT_EQ(profile_bookmarks(app, "p2")->items.size(), 2u);
}

// If no worker starts, no result will ever come back through the loop, so the command itself must
// send the page its `importDone`, with the error in it and all counts at zero.
TEST_F(Imports, AWorkerThatCannotStartAnswersThePage) {
  app.start_import_run = [](ImportJob) { return false; };
  run(run_of("chromium", profile.string()), ipc::IpcSource::page(settings_page));
  EXPECT_EQ(
      page_messages(
          settings_page,
          R"({"result":{"bookmarks":0,"bookmarksPresent":0,"errors":["failed to spawn thread"],"history":0,"notes":[]},"type":"importDone"})"),
      1u);
}

}  // namespace
}  // namespace orvel::win::testing
