/*
 * Builds an App with windows on a headless desktop, has save_session write them to session.json in
 * a temporary data directory, and reads the file back to compare. The tests follow one flow: a
 * change sets session_dirty, a save that goes through clears it, and one that fails leaves it set.
 * They also pin down which window becomes the root of the saved session, and how the tabs of a
 * profile that is not listed travel from a restore into the next save. Data that a restore holds
 * back reaches the file only if the same App does both.
 */
#include "win/app/session_save.h"

#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "core/tabs/restore.h"
#include "core/tabs/session_file.h"
#include "platform/headless/headless_platform.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "win/mod/startup_session.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr int64_t kNow = 1'700'000'000'000;

class SaveSession : public ::testing::Test {
 protected:
  // The order of the members matters: the environment variable needs the directory's path, the
  // loop needs the desktop, and the app needs both. They are destroyed in reverse, so the app goes
  // first and the directory last.
  orvel::testing::TempDir dir;
  orvel::testing::ScopedEnv env{"ORVEL_DATA_DIR", dir.path().string()};
  orvel::testing::LogCapture logs;
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};

  void SetUp() override { orvel::testing::use_data_key(std::nullopt); }

  // Makes a record with one active tab at the given address and a native window of 1000 × 700, the
  // size the tests expect in the file for a window that is not maximized.
  WindowRecord window(uint32_t id, WindowKind::Kind kind, const std::string& url) {
    WindowRecord w;
    w.id = id;
    w.kind.kind = kind;
    w.tabs = tabs::empty_tab_store(id);
    tabs::insert_new_tab(w.tabs, "default", false, url, {}, true, kNow);
    w.window = std::move(desktop.create_window({.title = "Orvel Browser", .w = 1000, .h = 700}).value());
    return w;
  }

  tabs::SavedSession saved() { return tabs::load_session_file(dir / "session.json").session; }
};

TEST_F(SaveSession, TheNewestNormalWindowIsTheRootAndTheOthersFollowById) {
  app.win = window(3, WindowKind::Normal, "https://three.vn/");
  app.windows.push_back(window(2, WindowKind::Normal, "https://two.vn/"));
  app.windows.push_back(window(5, WindowKind::Peek, "https://peek.vn/"));
  app.windows.push_back(window(1, WindowKind::Normal, "https://one.vn/"));
  app.windows.back().window->set(platform::Window::Maximized, true);
  // The latest focus stands last, so window 2 becomes the root although app.win holds window 3.
  // Window 1 is not in the list and is saved all the same.
  app.focus_order = {3, 2};
  app.session_dirty = true;

  save_session(app);
  EXPECT_FALSE(app.session_dirty);
  tabs::SavedSession s = saved();
  // The root's tabs lie at the top level of the session and not in its windows list.
  ASSERT_EQ(s.tabs.size(), 1u);
  EXPECT_EQ(s.tabs[0].url, "https://two.vn/");
  // Four windows are open; the root is counted apart and the peek window is left out, which leaves
  // 1 and 3, in that order, though 3 is the current one.
  ASSERT_EQ(s.windows.size(), 2u);
  EXPECT_EQ(s.windows[0].tabs[0].url, "https://one.vn/");
  EXPECT_EQ(s.windows[1].tabs[0].url, "https://three.vn/");
  const tabs::SavedWindow& maximized = s.windows[0];
  // A maximized window is saved without bounds: -1, -1 and 0 × 0 stand in for them beside the
  // flag, while the window after it has its real size.
  EXPECT_EQ(std::tie(maximized.x, maximized.y, maximized.width, maximized.height, maximized.maximized),
            std::make_tuple(-1, -1, 0u, 0u, true));
  EXPECT_EQ(s.windows[1].width, 1000u);
  EXPECT_EQ(s.windows[1].height, 700u);
}

// A failed write must not lose the change: the next save tick tries again.
TEST_F(SaveSession, AFailedWriteKeepsTheSessionDirtyUntilAWriteSucceeds) {
  app.win = window(0, WindowKind::Normal, "https://a.vn/");
  app.session_dirty = true;
  {
    orvel::testing::BlockedWrites blocked;  // the write cannot go through
    save_session(app);
    // The second call shows that a failure does not stop later attempts: each of the two logs its
    // own error, hence the count of 2 below.
    save_session(app);
  }
  EXPECT_TRUE(app.session_dirty);
  auto errors = logs.messages(log::Level::Error);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& m) { return m.starts_with("lưu phiên thất bại: "); }),
            2);
  // A failed write leaves no empty or partial session file under the final name.
  EXPECT_FALSE(std::filesystem::exists(dir / "session.json"));

  // Nothing marks the session dirty again before this call; the change is still there from before
  // the failures.
  save_session(app);
  EXPECT_FALSE(app.session_dirty);
  EXPECT_EQ(saved().tabs.at(0).url, "https://a.vn/");
}

// Fields not passed in keep their defaults, so the tests can compare whole tabs with == and notice
// any field that a save altered.
tabs::SavedTab saved_tab(std::string profile, std::string url, std::optional<uint64_t> group = std::nullopt) {
  tabs::SavedTab tab;
  tab.profile = std::move(profile);
  tab.url = std::move(url);
  tab.group = group;
  return tab;
}

// A profile that the list no longer names (its file was set aside as
// damaged) keeps its tabs through a restore and a save, as they were read,
// so that listing it again brings them back; the listed profile's tabs are
// saved as the window holds them.
TEST_F(SaveSession, TabsOfAnUnlistedProfileAreWrittenBackAsTheyWere) {
  // Title, pin and space are set so that the comparison after the save covers more than the
  // address.
  tabs::SavedTab work = saved_tab("p2", "https://work.vn/", 4);
  work.title = "Việc";
  work.pinned = true;
  work.space = 3;
  tabs::SavedSession before;
  before.tabs = {saved_tab("default", "https://mine.vn/"), work, saved_tab("p2", "orvel://localhost/newtab")};
  before.groups = {{4, "p2", "Dự án", "#5291DE", false}};
  // The active tab is the p2 one at index 1, which the restore will not open.
  before.active = 1;
  tabs::SavedWindow other;
  // Both tabs carry group id 1, yet they belong to different groups, because a group is told apart
  // by its profile as well as its id.
  other.tabs = {saved_tab("p2", "https://other.vn/", 1), saved_tab("default", "https://two.vn/", 1)};
  other.groups = {{1, "p2", "Khác", "#4DA6A1", false}, {1, "default", "Của tôi", "#5BAA6F", false}};
  before.windows = {other};
  ASSERT_TRUE(tabs::save_session_file(dir / "session.json", before));

  app.profiles.profiles = {{"default", "Cá nhân", "#5291DE", 0}};
  restore_first_window(app, {}, false);
  // Only the default profile is listed, so of the root's three tabs just mine.vn opens; the two p2
  // tabs are held back for the next save.
  ASSERT_EQ(app.win.tabs.tabs.size(), 1u);
  app.win.window = std::move(desktop.create_window({.title = "Orvel Browser", .w = 1000, .h = 700}).value());
  // A group made in this run takes the id a held group had.
  app.win.tabs.groups.push_back({4, "default", "Mới", "#8A94A6", false});
  app.win.tabs.tabs[0].group = 4;
  save_session(app);

  const tabs::SavedSession after = saved();
  // The live tab comes first, then the held p2 tabs of the root and of the other window, all now
  // in the root. The other window was not opened, and its default tab two.vn is not among them.
  ASSERT_EQ(after.tabs.size(), 4u);
  EXPECT_EQ(after.tabs[0], saved_tab("default", "https://mine.vn/", 4));
  // The saved active index was 1, but that tab is held back, so the index now names the one live
  // tab.
  EXPECT_EQ(after.active, 0u);
  // The held group 4 moved past the live one; the other window's p2 group
  // 1 stays apart from it.
  work.group = 5;
  EXPECT_EQ(after.tabs[1], work);
  EXPECT_EQ(after.tabs[2], before.tabs[2]);
  EXPECT_EQ(after.tabs[3], saved_tab("p2", "https://other.vn/", 1));
  // Live groups come before held ones. The tab and its group must get the new id 5 together, or
  // the tab would end up in the default profile's group 4.
  EXPECT_EQ(after.groups, (std::vector<tabs::TabGroup>{{4, "default", "Mới", "#8A94A6", false},
                                                       {5, "p2", "Dự án", "#5291DE", false},
                                                       {1, "p2", "Khác", "#4DA6A1", false}}));

  // Listed again, the profile's tabs come back in their groups.
  app.profiles.profiles.push_back({"p2", "Công việc", "#4DA6A1", 0});
  // With p2 listed again nothing is held back, so all four saved tabs are built.
  const tabs::TabStore back = tabs::build_tab_store(after, profile_ids(app), false, 0, kNow);
  ASSERT_EQ(back.tabs.size(), 4u);
  const auto came_back = std::find_if(back.tabs.begin(), back.tabs.end(),
                                      [](const tabs::Tab& tab) { return tab.url == "https://work.vn/"; });
  ASSERT_NE(came_back, back.tabs.end());
  // The group is the renumbered 5, not the 4 of the first file.
  EXPECT_EQ(came_back->group, 5u);
}

}  // namespace
}  // namespace orvel::win
