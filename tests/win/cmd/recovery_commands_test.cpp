// The recovery page's commands: a crashed run's tabs come back asleep,
// with their titles, groups and spaces, without doubling pinned tabs or
// bringing back what cannot be restored; features come back one by one.

#include "win/cmd/recovery_commands.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>

#include "core/omnibox/internal_pages.h"
#include "core/paths/paths.h"
#include "core/tabs/operations.h"
#include "core/tabs/session_file.h"
#include "support/files.h"
#include "win/app/crash_offer.h"
#include "win/app/recovery_page.h"
#include "win/cmd/page_window.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

tabs::SavedTab saved(std::string url, std::string title = "", std::string profile = "default") {
  tabs::SavedTab tab;
  tab.profile = std::move(profile);
  tab.url = std::move(url);
  tab.title = std::move(title);
  return tab;
}

class RecoveryCommands : public PageWindow {
 protected:
  fs::path crashed_file() const { return dir / "session.crashed.json"; }

  void write_crashed(const tabs::SavedSession& session) {
    // Written with the program's own session writer, so the command reads the format it would
    // really find. The 7 need not match the number of tabs saved; it is there so that a reset to 0
    // can be seen.
    ASSERT_TRUE(tabs::save_session_file(crashed_file(), session).ok());
    app.crash_restore_tabs = 7;
  }

  void restore() { run(ipc::cmd::RestoreCrashedSession{}); }

  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (const auto& t : app.win.tabs.tabs) out.push_back(t.url);
    return out;
  }

  const tabs::Tab& tab_at(std::string_view url) const {
    for (const auto& t : app.win.tabs.tabs)
      if (t.url == url) return t;
    // The function returns a reference and has nothing to refer to when no tab matches; the
    // exception makes that a failure of the test.
    throw std::runtime_error("no tab " + std::string(url));
  }

  // Needed where several tabs share one address, as new-tab pages do; looking up the address would
  // return the first of them.
  const tabs::Tab& titled(std::string_view title) const {
    for (const auto& t : app.win.tabs.tabs)
      if (t.title == title) return t;
    throw std::runtime_error("no tab titled " + std::string(title));
  }
};

TEST_F(RecoveryCommands, TheCrashedTabsComeBackAsleepWithTheirTitles) {
  const uint64_t pinned = open("https://pinned.test/");
  tabs::set_tab_pinned(app.win.tabs, pinned, true);
  const uint64_t recovery = open("orvel://localhost/recovery");
  // Opened last, so the new-tab page is the active tab when the restore runs; that is what lets it
  // be replaced.
  const uint64_t starter = open("orvel://localhost/newtab");
  tabs::SavedTab saved_pin = saved("https://pinned.test/", "Ghim");
  saved_pin.pinned = true;
  tabs::SavedSession session;
  // Of these eight only the last three come back. The others drop out because their profile does
  // not exist, their address is a file, a page of the browser or ftp, or the same pinned tab is
  // already open. The sixth has that address too but is not pinned, so it is no double.
  session.tabs = {saved("https://gone.test/", "", "p9"),
                  saved("file:///etc/passwd"),
                  saved("orvel://localhost/history"),
                  saved("ftp://x.test/"),
                  saved_pin,
                  saved("https://pinned.test/", "Cùng địa chỉ, không ghim"),
                  saved("http://b.test/", "Trang B"),
                  saved("https://c.test/", "Trang C")};
  session.active = 0;  // skipped: the first restored tab is shown
  tabs::SavedWindow other;
  other.tabs = {saved("https://w1.test/"), saved("https://w2.test/")};
  session.windows = {other, tabs::SavedWindow{}};
  write_crashed(session);
  services.calls.clear();

  restore();

  EXPECT_EQ(urls(), (std::vector<std::string>{"https://pinned.test/", "orvel://localhost/recovery",
                                              "https://pinned.test/", "http://b.test/", "https://c.test/"}));
  EXPECT_EQ(tabs::tab_by_id(app.win.tabs, starter), nullptr) << "the new-tab page gives way";
  // Taken by position, since a search by address would find the pinned tab that was open all
  // along.
  const tabs::Tab& first = app.win.tabs.tabs[2];
  EXPECT_EQ(app.win.tabs.active, first.id);
  EXPECT_EQ(first.title, "Cùng địa chỉ, không ghim");
  EXPECT_FALSE(first.sleeping);
  // Only the tab on show is awake; the rest wait asleep with no time of last use.
  for (const std::string_view url : {"http://b.test/", "https://c.test/"}) {
    EXPECT_TRUE(tab_at(url).sleeping) << url;
    EXPECT_EQ(tab_at(url).last_active, 0) << url;
  }
  EXPECT_EQ(tab_at("http://b.test/").title, "Trang B");

  ASSERT_EQ(app.pending_actions.size(), 1u) << "a window without tabs is not reopened";
  // Further windows are not opened by the command itself but queued as actions, each carrying its
  // saved tabs.
  const auto* queued = std::get_if<PendingWindowAction::RestoreWindow>(&app.pending_actions[0].value);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->saved.tabs.size(), 2u);
  // Three tabs in this window and two in the queued one make the 5.
  EXPECT_EQ(logs.messages(log::Level::Info).back(), "khôi phục 5 tab sau sự cố");

  // With the file gone and the count at zero, the same session cannot be offered or restored a
  // second time.
  EXPECT_FALSE(fs::exists(crashed_file()));
  EXPECT_EQ(app.crash_restore_tabs, 0u);
  EXPECT_EQ(services.calls.front(), "close_popup");
  EXPECT_TRUE(app.session_dirty);
  // The open recovery page is told at once, so that it stops offering tabs.
  const auto messages = received(recovery);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back()["type"], "recovery");
  EXPECT_EQ(messages.back()["restorable"], 0);
}

TEST_F(RecoveryCommands, SavedGroupsSpacesAndTheActiveTabComeBackWhereTheyStillCan) {
  app.settings.spaces = {{.id = 4, .profile = "default", .name = "Việc"}};
  tabs::SavedSession session;
  session.tabs = {saved("https://a.test/"), saved("https://b.test/"), saved("https://c.test/"),
                  saved("https://d.test/"), saved("https://e.test/")};
  session.tabs[0].space = 4;
  session.tabs[1].space = 9;  // that space is gone
  session.tabs[2].group = 1;
  session.tabs[3].group = 1;
  session.tabs[4].group = 2;  // no record: stays ungrouped
  session.groups = {{.id = 1, .profile = "default", .name = "Nhóm", .color = "#5291DE", .collapsed = true}};
  // An index into the saved tabs, which makes d.test the active one.
  session.active = 3;
  write_crashed(session);
  const uint64_t kept = open("https://kept.test/");

  restore();

  EXPECT_EQ(tab_at("https://kept.test/").id, kept) << "an active web page is not the starter";
  EXPECT_EQ(tab_at("https://a.test/").space, 4u);
  // A tab whose space no longer exists is not lost; it lands in space 0.
  EXPECT_EQ(tab_at("https://b.test/").space, 0u);
  // The group is followed through the id its tabs carry now, not through the saved 1, so the test
  // does not depend on how ids are given out.
  const auto group = tab_at("https://c.test/").group;
  ASSERT_TRUE(group);
  EXPECT_EQ(tab_at("https://d.test/").group, group);
  EXPECT_EQ(tab_at("https://e.test/").group, std::nullopt);
  const auto& groups = app.win.tabs.groups;
  const auto made = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == *group; });
  ASSERT_NE(made, groups.end());
  EXPECT_EQ(made->name, "Nhóm");
  EXPECT_EQ(made->color, "#5291DE");
  EXPECT_TRUE(made->collapsed);
  EXPECT_EQ(app.win.tabs.active, tab_at("https://d.test/").id);
  // The active tab is awake even though its group came back collapsed.
  EXPECT_FALSE(tab_at("https://d.test/").sleeping);
}

// A run of three windows: a pinned tab, two groups, a split with a new-tab
// page and a second space whose only tab is a new-tab page; a plain
// new-tab page and a page of the browser's own stay behind.
TEST_F(RecoveryCommands, TheOfferThePageAndTheLogCountWhatComesBackWithItsSplitAndSpace) {
  app.settings.spaces = {{.id = 2, .profile = "default", .name = "Việc"}};
  const uint64_t pinned = open("https://pinned.test/");
  tabs::set_tab_pinned(app.win.tabs, pinned, true);
  const uint64_t page = open("orvel://localhost/recovery");
  open("orvel://localhost/newtab");

  const std::string newtab = "orvel://localhost/newtab";
  tabs::SavedTab saved_pin = saved("https://pinned.test/");
  saved_pin.pinned = true;
  tabs::SavedSession session;
  // By index: 0 is the pinned tab that is already open, 1 and 2 form the group, 3 and 4 the split,
  // 5 is the only tab of space 2, 6 a plain new-tab page and 7 the settings. So 1 to 5 come back,
  // and a new-tab page is kept only when a split or a space depends on it.
  session.tabs = {saved_pin,
                  saved("https://g1.test/", "g1"),
                  saved("https://g2.test/", "g2"),
                  saved("https://left.test/", "trái"),
                  saved(newtab, "phải"),
                  saved(newtab, "space"),
                  saved(newtab, "trống"),
                  saved("orvel://localhost/settings")};
  session.tabs[1].group = session.tabs[2].group = 1;
  session.tabs[5].space = 2;
  session.groups = {{.id = 1, .profile = "default", .name = "Nhóm", .color = "#5291DE"}};
  // The halves are given as indexes into the saved tabs, followed by the ratio between them.
  session.split = tabs::SavedSplit{3, 4, 0.3};
  session.active = 4;
  tabs::SavedWindow second;
  // Tab 1 is a plain new-tab page and is dropped, so what pointed at index 2 must move down: the
  // split {0, 2} becomes {0, 1} and the active tab 2 becomes 1.
  second.tabs = {saved("https://w2a.test/"), saved(newtab), saved(newtab)};
  second.split = tabs::SavedSplit{0, 2, 0.6};
  second.active = 2;
  tabs::SavedWindow third;
  third.tabs = {saved("https://w3a.test/"), saved("https://w3b.test/"), saved(newtab)};
  // Being alone in its space saves this new-tab page, so the third window is queued with all three
  // of its tabs.
  third.tabs[2].space = 2;
  session.windows = {second, third};
  write_crashed(session);

  // Taken before the restore, because the restore ends the offer. The same number must appear in
  // the offer, on the recovery page and later in the log, so all three have to count by the same
  // rules.
  const uint64_t offered = offered_crash_tabs(app);
  EXPECT_EQ(offered, 5u + 2 + 3) << "the pinned tab is open, plain new-tab pages and settings stay behind";
  EXPECT_EQ(recovery_page_data(app)["restorable"], offered);

  restore();

  EXPECT_EQ(logs.messages(log::Level::Info).back(), fmt::format("khôi phục {} tab sau sự cố", offered));
  // The new-tab page that was active at the start has given way and is not among the first two.
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u + 5) << "the pinned tab and the recovery page, then what came back";
  ASSERT_TRUE(app.win.tabs.split);
  EXPECT_EQ(app.win.tabs.split->a, tab_at("https://left.test/").id);
  EXPECT_EQ(app.win.tabs.split->b, titled("phải").id);
  EXPECT_DOUBLE_EQ(app.win.tabs.split->ratio, 0.3);
  // Saved index 4 is the right half of the split, so a new-tab page can be the active tab that
  // comes back.
  EXPECT_EQ(app.win.tabs.active, app.win.tabs.split->b) << "the saved active tab";
  EXPECT_EQ(titled("space").space, 2u);
  EXPECT_EQ(tab_at("https://left.test/").space, 0u) << "not the space on show";
  EXPECT_TRUE(tab_at("https://g1.test/").group);
  EXPECT_EQ(tab_at("https://g1.test/").group, tab_at("https://g2.test/").group);

  ASSERT_EQ(app.pending_actions.size(), 2u);
  const auto* w2 = std::get_if<PendingWindowAction::RestoreWindow>(&app.pending_actions[0].value);
  const auto* w3 = std::get_if<PendingWindowAction::RestoreWindow>(&app.pending_actions[1].value);
  ASSERT_TRUE(w2 && w3);
  EXPECT_EQ(w2->saved.tabs.size(), 2u);
  EXPECT_EQ(w2->saved.split, (tabs::SavedSplit{0, 1, 0.6}));
  EXPECT_EQ(w2->saved.active, 1u);
  EXPECT_EQ(w3->saved.tabs, third.tabs);
  EXPECT_EQ(offered_crash_tabs(app), 0u);
  EXPECT_EQ(received(page).back()["restorable"], 0);
}

TEST_F(RecoveryCommands, NothingToRestoreLeavesTheWindowAsItWasAndEndsTheOffer) {
  const uint64_t starter = open("orvel://localhost/newtab");
  // The first round reads a valid session in which no tab qualifies, the second a file that cannot
  // be parsed; both must end the same way.
  for (const bool damaged : {false, true}) {
    if (damaged) {
      orvel::testing::write_bytes(crashed_file(), "{không phải JSON");
    } else {
      tabs::SavedSession session;
      session.tabs = {saved("orvel://localhost/settings"), saved("file:///tmp/a.html")};
      write_crashed(session);
    }
    // Set for both rounds, since the damaged file is written without write_crashed, which would
    // have set a count.
    app.crash_restore_tabs = 3;
    restore();
    // The new-tab page gives way only when something takes its place; here the very same tab must
    // survive both rounds.
    EXPECT_EQ(tab_ids(), std::vector<uint64_t>{starter}) << damaged;
    EXPECT_EQ(app.win.tabs.active, starter) << damaged;
    EXPECT_FALSE(fs::exists(crashed_file())) << damaged;
    EXPECT_EQ(app.crash_restore_tabs, 0u) << damaged;
  }
  EXPECT_EQ(logs.messages(log::Level::Info).back(), "khôi phục 0 tab sau sự cố");
}

TEST_F(RecoveryCommands, AFeatureComesBackByItsName) {
  struct Case {
    std::string name;
    bool changed;
  };
  // Names must match exactly: "pageframes" differs in one capital and is refused like the empty
  // name.
  const Case cases[] = {{"tabPreviews", true}, {"thumbnails", true},  {"tabMemory", true},
                        {"pageFrames", true},  {"pageframes", false}, {"", false}};
  const uint64_t page = open("orvel://localhost/recovery");
  for (const Case& c : cases) {
    app.settings.tab_previews = app.settings.thumbnails = app.settings.tab_memory = false;
    // This setting works the other way round from the three flags: any text means page frames are
    // off, and an empty string means they are on.
    app.settings.frames_off_runtime = "2.44.0";
    app.recovery = RecoveryInfo{};
    // The name under test is listed twice, and three times when it is one of the fixed two, so
    // every copy has to be removed. For "thumbnails" only "tabMemory" may be left.
    app.recovery->disabled = {"thumbnails", c.name, "tabMemory", c.name};
    app.settings_dirty = false;
    services.calls.clear();
    desktop.clear_journal();

    // Sent as if from the recovery page, which is also the page that must receive the new list.
    run(ipc::cmd::ReenableFeature{c.name}, ipc::IpcSource::page(page));

    const Settings& s = app.settings;
    const std::vector<bool> on{s.tab_previews, s.thumbnails, s.tab_memory, s.frames_off_runtime.empty()};
    std::vector<bool> expected(4, false);
    if (c.changed) {
      const std::vector<std::string> names{"tabPreviews", "thumbnails", "tabMemory", "pageFrames"};
      // Only looked up for a name that is known to match; any other would give index 4, past the
      // end of the vector.
      expected[std::find(names.begin(), names.end(), c.name) - names.begin()] = true;
    }
    EXPECT_EQ(on, expected) << c.name;
    EXPECT_EQ(app.settings_dirty, c.changed) << c.name;
    if (c.changed) {
      std::vector<std::string> left{"thumbnails", "tabMemory"};
      std::erase(left, c.name);
      EXPECT_EQ(app.recovery->disabled, left) << c.name;
      EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"}) << c.name;
      const auto messages = received(page);
      // Exactly one message: the page is refreshed once for each change, with the shortened list
      // in it.
      ASSERT_EQ(messages.size(), 1u) << c.name;
      EXPECT_EQ(messages[0]["disabled"], nlohmann::json(left)) << c.name;
    } else {
      EXPECT_TRUE(services.calls.empty()) << c.name;
      EXPECT_TRUE(received(page).empty()) << c.name;
    }
  }
}

TEST_F(RecoveryCommands, TheLogFolderOpensInTheFileManager) {
  const uint64_t page = open("orvel://localhost/recovery");
  desktop.clear_journal();
  run(ipc::cmd::OpenLogs{}, ipc::IpcSource::page(page));
  // The whole desktop journal is compared, so opening the folder must be the only thing asked of
  // the desktop.
  EXPECT_EQ(ops("desktop"), std::vector<std::string>{"open " + paths::logs_dir().string()});
}

}  // namespace
}  // namespace orvel::win::testing
