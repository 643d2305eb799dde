/*
 * Covers create_app from the files a previous run left to the app that comes out of them:
 * settings, run state, session and crash copy. Each test writes those files into the fixture's
 * folder, starts the app, and checks the tabs, the files afterwards and the order of the calls
 * recorded by the window and service doubles. The run state decides the main path: a normal start,
 * an offer to restore after a crash, or safe mode after repeated crashes. Files must be in place
 * before start(), since they are read there.
 */
#include "win/mod/create_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/paths/stored_json.h"
#include "core/runstate/run_state.h"
#include "support/files.h"
#include "win/launch.h"
#include "win/mod/start_fixture.h"

namespace orvel::win {
namespace {

using orvel::testing::read_bytes;
using orvel::testing::write_bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A file that still says running means the last run did not end properly. The unclean count holds
// the crashes before that one, so this start makes it 1.
constexpr const char* kDied = R"({"running":true,"started":1,"version":"0.1.29","risk":"","unclean":0})";
// One crash is already counted, so this start reaches 2, the count at which safe mode begins.
constexpr const char* kDiedTwice = R"({"running":true,"started":1,"version":"0.1.29","risk":"","unclean":1})";

// A window of three web tabs and a pinned internal page.
constexpr const char* kSession = R"({"tabs":[
  {"profile":"default","url":"orvel://localhost/settings","pinned":true},
  {"profile":"default","url":"https://a.vn/"},
  {"profile":"default","url":"https://b.vn/"},
  {"profile":"default","url":"http://c.vn/"}],
  "active":2,
  "windows":[{"tabs":[{"profile":"default","url":"orvel://localhost/newtab"}]}]})";

std::vector<std::string> urls(const App& app) {
  std::vector<std::string> out;
  // Lists only the tabs of the main window; further saved windows show up as pending actions.
  for (const tabs::Tab& t : app.win.tabs.tabs) out.push_back(t.url);
  return out;
}

const tabs::Tab* active_tab(const App& app) {
  return app.win.tabs.active ? tabs::tab_by_id(app.win.tabs, *app.win.tabs.active) : nullptr;
}

class CreateApp : public ::testing::Test, protected testing::StartFixture {
 protected:
  // The flag is a global, so it is cleared before and after each test to keep one test's choice
  // out of the next.
  void SetUp() override { restore_session_flag = false; }
  void TearDown() override { restore_session_flag = false; }
  void write(const char* name, std::string_view text) { write_bytes(dir / name, text); }
  // Settings as a run of this version leaves them.
  void write_settings(std::string_view members) {
    // The comma is already written, so members must hold at least one JSON member or the file is
    // not valid JSON. The current version is stored so that the What's new page stays out of the
    // way.
    write("settings.json", std::string(R"({"lastRunVersion":"0.1.29",)") + std::string(members) + "}");
  }
};

TEST_F(CreateApp, FirstStartRunsEveryStepInOrder) {
  auto app = start();
  EXPECT_THAT(logs.messages(log::Level::Info), ElementsAre("khởi động: đã đọc cài đặt", "khởi động: đã đọc hồ sơ",
                                                           "khởi động: cửa sổ và WebKitGTK đã sẵn sàng"));
  EXPECT_TRUE(logs.messages(log::Level::Warn).empty());
  EXPECT_FALSE(app->safe_mode);
  EXPECT_FALSE(app->recovery);
  EXPECT_EQ(app->crash_restore_tabs, 0u);
  EXPECT_THAT(window.calls, ElementsAre("build", "show", "open newtab"));
  // The doubles record calls in order, so these two lists fix the sequence of the start, not only
  // its content.
  EXPECT_THAT(services.calls, ElementsAre("downloads", "usage", "hangs", "filters download", "icons"));
  EXPECT_EQ(app->win.insets, (Insets{6, 90, 6, 6}));
  EXPECT_TRUE(app->win.state_dirty);
  EXPECT_FALSE(app->settings_dirty);
  EXPECT_THAT(app->focus_order, ElementsAre(0u));
  EXPECT_EQ(app->next_window_id, 1u);
  // Exact equality works because the desktop's clock does not move between the start and this
  // check.
  EXPECT_EQ(app->win.deadline, desktop.now() + std::chrono::seconds(1));
  EXPECT_EQ(app->update_due, desktop.now() + std::chrono::seconds(10));
  auto state = runstate::read_run_state(dir / "run-state.json");
  // The start marks itself as running on disk at once, which is how the next start can tell that
  // this one died.
  EXPECT_TRUE(state.running);
  EXPECT_EQ(state.version, "0.1.29");
}

TEST_F(CreateApp, DyingDuringACaptureTurnsThumbnailsOffAndOffersRecovery) {
  // The risk field names what the run was doing when it died. Such a crash has an explanation, so
  // the consecutive count stays at 0 and only the feature concerned is turned off.
  write("run-state.json", R"({"running":true,"started":1,"version":"0.1.29","risk":"capture","unclean":0})");
  write_settings(R"("thumbnails":true)");
  auto app = start();
  EXPECT_THAT(logs.messages(log::Level::Warn),
              ElementsAre("lần chạy trước kết thúc bất thường (đang làm: \"capture\", liên tiếp: 0, có báo cáo lỗi: "
                          "false); tắt: [\"thumbnails\"]; chế độ an toàn: false"));
  EXPECT_FALSE(app->settings.thumbnails);
  // The change is written to disk during the start, so it holds even if this run dies as well.
  EXPECT_FALSE(paths::load_json<Settings>(dir / "settings.json").thumbnails);
  ASSERT_TRUE(app->recovery);
  EXPECT_EQ(*app->recovery, (RecoveryInfo{{"thumbnails"}, "capture", std::nullopt, false}));
  EXPECT_THAT(window.calls, ElementsAre("build", "show", "open newtab", "page recovery"));
}

TEST_F(CreateApp, TwoUnexplainedCrashesStartInSafeModeWithNothingRestored) {
  write("run-state.json", kDiedTwice);
  write("session.json", kSession);
  auto app = start();
  EXPECT_THAT(logs.messages(log::Level::Warn),
              ElementsAre(HasSubstr("liên tiếp: 2, có báo cáo lỗi: false); tắt: []; chế độ an toàn: true")));
  EXPECT_TRUE(app->safe_mode);
  EXPECT_THAT(urls(*app), ElementsAre("orvel://localhost/newtab", "orvel://localhost/recovery"));
  // Safe mode offers no tabs to restore, yet the session is still copied aside below so that
  // nothing is lost.
  EXPECT_EQ(app->crash_restore_tabs, 0u);
  EXPECT_TRUE(app->pending_actions.empty());
  EXPECT_EQ(read_bytes(dir / "session.crashed.json"), kSession);
}

// One row gives the state left by the last run and what the start makes of it. offered counts web
// tabs held back for the user to restore, copied tells whether session.crashed.json exists
// afterwards, and windows is the number of pending actions, one for each further saved window.
struct SessionStart {
  const char* name;
  const char* run_state;  // null: no file
  bool restore_flag;
  const char* startup;
  std::vector<std::string> urls;
  uint64_t offered;
  bool copied;
  size_t windows;
};

class CreateAppSession : public CreateApp, public ::testing::WithParamInterface<SessionStart> {};

TEST_P(CreateAppSession, RestoresWhatTheEndOfTheLastRunCallsFor) {
  const SessionStart& c = GetParam();
  if (c.run_state) write("run-state.json", c.run_state);
  write_settings(std::string(R"("startup":")") + c.startup + "\"");
  write("session.json", kSession);
  // Set after SetUp has cleared the flag and before start() reads it.
  restore_session_flag = c.restore_flag;
  auto app = start();
  EXPECT_EQ(urls(*app), c.urls);
  EXPECT_EQ(app->crash_restore_tabs, c.offered);
  EXPECT_EQ(std::filesystem::exists(dir / "session.crashed.json"), c.copied);
  if (c.copied) {
    EXPECT_EQ(read_bytes(dir / "session.crashed.json"), kSession);
  }
  EXPECT_EQ(app->pending_actions.size(), c.windows);
}

// The full restore of the main window; the newtab page of the second saved window is not here but
// waits as a pending action.
const std::vector<std::string> kEverything = {"orvel://localhost/settings", "https://a.vn/", "https://b.vn/",
                                              "http://c.vn/"};
// Pinned tabs come back even when the rest of the session does not, followed by a fresh tab.
const std::vector<std::string> kPinnedAndNew = {"orvel://localhost/settings", "orvel://localhost/newtab"};

// A missing run state counts as a clean end. After a crash only the pinned page returns and 3 web
// tabs are offered, but the restore flag overrides both the crash and the newtab setting. The row
// names become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Starts, CreateAppSession,
    ::testing::Values(SessionStart{"CleanRestore", nullptr, false, "restore", kEverything, 0, false, 1},
                      SessionStart{"UncleanOffersTheWebTabs", kDied, false, "restore", kPinnedAndNew, 3, true, 0},
                      SessionStart{"UncleanWithRestoreFlag", kDied, true, "restore", kEverything, 0, false, 1},
                      SessionStart{"NewTabStartup", nullptr, false, "newtab", kPinnedAndNew, 0, false, 0},
                      SessionStart{"NewTabStartupWithRestoreFlag", nullptr, true, "newtab", kEverything, 0, false, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(CreateApp, CleanRestoreActivatesTheSavedActiveTab) {
  write("session.json", kSession);
  auto app = start();
  ASSERT_NE(active_tab(*app), nullptr);
  // Tab ids are given out anew on restore, so the active tab is recognised by its address: saved
  // index 2 is b.vn.
  EXPECT_EQ(active_tab(*app)->url, "https://b.vn/");
  EXPECT_THAT(window.calls, ElementsAre("build", "show", "activate " + std::to_string(active_tab(*app)->id)));
}

TEST_F(CreateApp, RestoredTabsOfSpacesThatAreGoneComeBackToTheProfilesOwnSpace) {
  write_settings(R"("spaces":[{"id":3,"profile":"default","name":"Việc","color":"#5291DE"}])");
  write("session.json", R"({"tabs":[{"profile":"default","url":"https://a.vn/","space":3},
                                    {"profile":"default","url":"https://b.vn/","space":4}]})");
  auto app = start();
  ASSERT_EQ(app->win.tabs.tabs.size(), 2u);
  EXPECT_EQ(app->win.tabs.tabs[0].space, 3u);
  // Space 4 is not in the settings, so its tab falls back to space 0; otherwise it would belong to
  // a space that no longer exists.
  EXPECT_EQ(app->win.tabs.tabs[1].space, 0u);
}

struct WhatsNew {
  const char* stored;
  bool opens;
  const char* logged;  // null: nothing logged
};

TEST_F(CreateApp, WhatsNewOpensAfterAnUpdateFromAnOlderVersion) {
  // Only an older version opens the page. A leading v is accepted and an empty string counts as an
  // old version, while a newer version or text that is no version opens nothing.
  const WhatsNew cases[] = {
      {"0.1.28", true, "đã cập nhật từ 0.1.28 lên 0.1.29: mở trang Có gì mới"},
      {"v0.1.28", true, "đã cập nhật từ v0.1.28 lên 0.1.29: mở trang Có gì mới"},
      {"", true, "đã cập nhật từ bản cũ lên 0.1.29: mở trang Có gì mới"},
      {"0.1.30", false, nullptr},
      {"beta", false, nullptr},
      {"0.1.29", false, nullptr},
  };
  for (const WhatsNew& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each row gets its own fixture and folder, because a start changes the stored state that the
    // next row would read.
    testing::StartFixture fresh;
    orvel::testing::write_bytes(fresh.dir / "settings.json", std::string(R"({"lastRunVersion":")") + c.stored + "\"}");
    auto app = fresh.start();
    EXPECT_EQ(app->settings.last_run_version, "0.1.29");
    // The settings need saving only when the stored version differs from the running one, whether
    // or not the page opens.
    EXPECT_EQ(app->settings_dirty, std::string_view(c.stored) != "0.1.29");
    EXPECT_EQ(app->whats_new_from.has_value(), c.opens);
    std::vector<std::string> info = fresh.logs.messages(log::Level::Info);
    // Rows without a message look for an empty string, which is never logged, and expect a count
    // of 0.
    EXPECT_EQ(std::count(info.begin(), info.end(), c.logged ? c.logged : ""), c.logged ? 1 : 0);
    EXPECT_EQ(fresh.window.calls.back() == "page whatsnew", c.opens);
  }
}

TEST_F(CreateApp, AutoSyncImportsOnlyWithASource) {
  write_settings(R"("autoSync":true)");
  start();
  // With autoSync on but no source chosen there is nothing to import from, so no import is
  // requested.
  EXPECT_THAT(services.calls, ::testing::Not(::testing::Contains(HasSubstr("import"))));

  testing::StartFixture with_source;
  orvel::testing::write_bytes(
      with_source.dir / "settings.json",
      R"({"lastRunVersion":"0.1.29","autoSync":true,"syncSource":{"browser":"firefox","profilePath":"/p","targetProfile":"default",)"
      R"("bookmarks":true,"history":true}})");
  with_source.start();
  EXPECT_THAT(with_source.services.calls,
              ElementsAre("downloads", "usage", "hangs", "filters download", "icons", "import firefox 0"));
}

TEST_F(CreateApp, AWindowThatCannotBeMadeFailsTheStart) {
  desktop.fail_next("create_window", 1, "không có màn hình");
  auto app = create_app(loop, loop.proxy(), window, services);
  ASSERT_FALSE(app);
  EXPECT_EQ(app.message(), "không có màn hình");
  // Services are started only once the window exists, so a failed window leaves none of them
  // running.
  EXPECT_TRUE(services.calls.empty());
}

// Safe mode and the crash restore save a session with next to nothing in
// it; the copy of the user's tabs must outlive the next troubled start.
TEST_F(CreateApp, TheCrashCopyKeepsTheUsersTabsOverRepeatedTroubledStarts) {
  struct Case {
    const char* name;
    const char* first_run_state;
    const char* second_run_state;
    uint64_t offered;
  };
  // The second run state of the crash row has unclean at 0, so that start counts a single crash
  // and offers tabs again. In the safe-mode row the count keeps growing and nothing is offered.
  const Case cases[] = {
      {"two safe-mode starts", kDiedTwice, R"({"running":true,"started":1,"version":"0.1.29","risk":"","unclean":2})",
       0},
      {"a crash restore, then another crash", kDied, kDied, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::StartFixture f;
    orvel::testing::write_bytes(f.dir / "run-state.json", c.first_run_state);
    orvel::testing::write_bytes(f.dir / "session.json", kSession);
    f.start();
    // Stands for the small session that the troubled run saved. Both files are written after the
    // first start because that start writes its own run state.
    orvel::testing::write_bytes(f.dir / "session.json", R"({"tabs":[{"profile":"default","url":"https://only.vn/"}]})");
    orvel::testing::write_bytes(f.dir / "run-state.json", c.second_run_state);
    auto app = f.start();
    // The old copy holds 3 web tabs and the new session 1, so the copy stays, and the 3 tabs
    // offered in the crash row come from it.
    EXPECT_EQ(read_bytes(f.dir / "session.crashed.json"), kSession);
    EXPECT_EQ(app->crash_restore_tabs, c.offered);
    EXPECT_THAT(f.logs.messages(log::Level::Info),
                ::testing::Contains("giữ session.crashed.json cũ: 3 tab web, bản mới 1"));
  }
}

TEST_F(CreateApp, TheCrashCopyIsReplacedWhenTheNewSessionHoldsAsMuch) {
  write("run-state.json", kDied);
  // Here the old copy has 1 web tab against 3 in the session, so the new session takes its place
  // and its 3 tabs are offered.
  write("session.crashed.json", R"({"tabs":[{"profile":"default","url":"https://old.vn/"}]})");
  write("session.json", kSession);
  auto app = start();
  EXPECT_EQ(read_bytes(dir / "session.crashed.json"), kSession);
  EXPECT_EQ(app->crash_restore_tabs, 3u);
}

}  // namespace
}  // namespace orvel::win
