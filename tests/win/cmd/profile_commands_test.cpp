// Profiles created, changed and deleted from the settings page: a new
// profile opens in a tab of its own, an unknown id changes nothing, and a
// deleted profile leaves no tab, record, space, store, thumbnail or folder
// behind while its windows stay open.

#include "win/cmd/profile_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/omnibox/internal_pages.h"
#include "core/paths/paths.h"
#include "core/profiles/profile_file.h"
#include "core/thumbs/thumbnail_names.h"
#include "support/files.h"
#include "win/cmd/page_window.h"
#include "win/content/content_view.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

profiles::Profile profile(std::string id) {
  return {.id = id, .name = fmt::format("Hồ sơ {}", id), .color = "#4DA6A1", .created = 1};
}

class ProfileCommands : public PageWindow {
 protected:
  // Its existence tells whether a command saved the profile list, as the tests here start without
  // the file.
  fs::path profiles_file() const { return dir / "profiles.json"; }

  std::vector<std::string> profile_ids() const {
    std::vector<std::string> ids;
    for (const auto& p : app.profiles.profiles) ids.push_back(p.id);
    return ids;
  }

  // The profiles of the active window's tabs, private ones marked.
  std::vector<std::string> tab_profiles() const {
    std::vector<std::string> out;
    for (const auto& t : app.win.tabs.tabs)
      out.push_back(t.incognito ? fmt::format("{} (riêng tư)", t.profile) : t.profile);
    return out;
  }

  // A second normal window, parked, with tabs of the given profiles.
  void add_window(const std::vector<std::pair<std::string, bool>>& tabs) {
    // The tab helpers work on app.win, the window currently switched in. Window 1 is therefore
    // registered, switched to and filled, and then window 0 is switched back so that the test goes
    // on in the first window. A failed ASSERT only leaves this helper, not the test that called
    // it.
    app.windows.push_back(make_window(1, WindowKind::Normal));
    app.next_window_id = 2;
    app.focus_order = {1, 0};
    ASSERT_TRUE(switch_to_window(app, 1));
    for (const auto& [p, incognito] : tabs) open(fmt::format("https://{}.test/", p), p, incognito);
    ASSERT_TRUE(switch_to_window(app, 0));
  }

  fs::path thumbnail(std::string_view p) const {
    // The key in front is the only part of the name that differs between profiles, so it alone
    // ties the file to its owner.
    return thumbs::thumbnails_dir() / (thumbs::thumbnail_profile_key(p) + "-000000000000000000000001.jpg");
  }

  size_t data_store_removals() const {
    // Matches the start of the operation only, so removals are counted whichever profile they were
    // for.
    const auto all = ops("desktop");
    return std::count_if(all.begin(), all.end(),
                         [](const std::string& op) { return op.starts_with("remove_profile_store"); });
  }

  void delete_profile_cmd(std::string id) { run(ipc::cmd::DeleteProfile{std::move(id)}); }
};

TEST_F(ProfileCommands, ANewProfileIsSavedAndOpensInANewTab) {
  // The spaces around the name must be trimmed before it is stored.
  run(ipc::cmd::CreateProfile{"  Công việc ", "#5BAA6F"});
  ASSERT_EQ(profile_ids(), (std::vector<std::string>{"default", "p1"}));
  EXPECT_EQ(app.profiles.profiles[1].name, "Công việc");
  const tabs::Tab& shown = tab(*app.win.tabs.active);
  EXPECT_EQ(shown.profile, "p1");
  EXPECT_FALSE(shown.incognito);
  EXPECT_EQ(omnibox::internal_page_name(shown.url), "newtab");
  EXPECT_TRUE(fs::exists(profiles_file()));
  EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});
  EXPECT_TRUE(app.win.state_dirty);
}

TEST_F(ProfileCommands, AnUnknownIdChangesAndSendsNothing) {
  // A copy of the whole store, so that a change to any compared part of it would show, not just a
  // change in the list of ids.
  const profiles::ProfileStore before = app.profiles;
  run(ipc::cmd::UpdateProfile{"p9", "Khác", "#5BAA6F"});
  delete_profile_cmd("p9");
  // Deleting the last profile is refused in the same silent way as an unknown id: no call and no
  // file.
  delete_profile_cmd("default");  // the only profile
  EXPECT_EQ(app.profiles, before);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_FALSE(fs::exists(profiles_file()));

  run(ipc::cmd::UpdateProfile{"default", "Nhà", std::nullopt});
  EXPECT_EQ(app.profiles.profiles[0].name, "Nhà");
  EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});
  EXPECT_TRUE(fs::exists(profiles_file()));
}

TEST_F(ProfileCommands, DeletingTheProfileOfEveryTabLeavesTheWindowOpenWithANewTabOfTheNext) {
  // A second profile must exist, since the last one cannot be deleted. All tabs, a private one and
  // one in the parked window included, belong to the profile that goes.
  app.profiles.profiles.push_back(profile("p1"));
  open("https://a.test/");
  open("https://b.test/", "default", true);
  add_window({{"default", false}});
  delete_profile_cmd("default");

  EXPECT_EQ(profile_ids(), std::vector<std::string>{"p1"});
  // app.win shows one window at a time, so each is switched in before it is checked. Both must
  // hold exactly one tab, a new-tab page of the remaining profile.
  for (const uint32_t window : {0u, 1u}) {
    ASSERT_TRUE(switch_to_window(app, window));
    EXPECT_EQ(tab_profiles(), std::vector<std::string>{"p1"}) << window;
    EXPECT_EQ(omnibox::internal_page_name(tab(*app.win.tabs.active).url), "newtab") << window;
    EXPECT_NE(app.win.window, nullptr);
  }
  // Losing all of its tabs must not have started the closing of a window.
  EXPECT_FALSE(app.close_pending);
  EXPECT_TRUE(app.session_dirty);
  // One push covers the whole deletion, however many windows and tabs it touched.
  EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});
}

TEST_F(ProfileCommands, ADeletedProfileLeavesNothingOfItsOwnBehind) {
  // The 3 is the number for the next new id. The profile created at the end becomes "p3" although
  // "p1" is free again by then.
  app.profiles = {{profile("default"), profile("p1"), profile("p2")}, 3};
  app.settings.spaces = {{.id = 1, .profile = "p1", .name = "A"}, {.id = 2, .profile = "p2", .name = "B"}};
  const uint64_t kept = open("https://a.test/");
  open("https://c.test/", "p1");
  open("https://d.test/", "p1", true);
  // The parked window mixes normal and private tabs of the doomed profile with one tab of another,
  // so the clean-up has to reach beyond the active window and still be selective.
  add_window({{"p1", false}, {"p1", true}, {"p2", false}});
  app.reopen = {{.profile = "p1", .url = "https://old.test/"}, {.profile = "p2", .url = "https://other.test/"}};
  // Both profiles get the same files and an open history store. What belongs to "p2" serves as the
  // control: it must survive while its twin under "p1" disappears.
  for (const char* p : {"p1", "p2"}) {
    orvel::testing::write_bytes(paths::profile_dir(p) / "bookmarks.json", R"({"items":[],"nextId":1})");
    orvel::testing::write_bytes(thumbnail(p), "ảnh");
    ASSERT_NE(open_history_store(app, p), nullptr);
  }
  // Dropped here so that the store removals counted below come from the deletion alone.
  desktop.clear_journal();

  delete_profile_cmd("p1");

  EXPECT_EQ(profile_ids(), (std::vector<std::string>{"default", "p2"}));
  EXPECT_EQ(tab_profiles(), std::vector<std::string>{"default"});
  // The tabs opened after this one belonged to the deleted profile, so the active place has to
  // fall back to the tab that is left.
  EXPECT_EQ(*app.win.tabs.active, kept);
  ASSERT_TRUE(switch_to_window(app, 1));
  EXPECT_EQ(tab_profiles(), std::vector<std::string>{"p2"});
  ASSERT_TRUE(switch_to_window(app, 0));

  EXPECT_EQ(app.settings.spaces.size(), 1u);
  EXPECT_EQ(app.settings.spaces[0].profile, "p2");
  EXPECT_TRUE(app.settings_dirty);
  ASSERT_EQ(app.reopen.size(), 1u);
  EXPECT_EQ(app.reopen[0].profile, "p2");
  // The open store must leave the map too, not just the files on disk.
  EXPECT_FALSE(app.history_stores.contains("p1"));
  EXPECT_TRUE(app.history_stores.contains("p2"));
  EXPECT_FALSE(fs::exists(paths::profile_dir("p1")));
  EXPECT_FALSE(fs::exists(thumbnail("p1")));
  EXPECT_TRUE(fs::exists(paths::profile_dir("p2") / "bookmarks.json"));
  EXPECT_TRUE(fs::exists(thumbnail("p2")));
  // Its views were gone before its website data went.
  EXPECT_EQ(data_store_removals(), 1u);
  EXPECT_TRUE(logs.messages(log::Level::Warn).empty());

  // The file lists what is left, and the id is never given out again.
  EXPECT_EQ(profiles::load_profiles().profiles.size(), 2u);
  run(ipc::cmd::CreateProfile{"Mới", std::nullopt});
  EXPECT_EQ(profile_ids(), (std::vector<std::string>{"default", "p2", "p3"}));
}

TEST_F(ProfileCommands, AnOddIdOfADamagedListNeverTakesAnotherProfilesFolderWithIt) {
  // Both ids name the folder "default" once made folder names.
  app.profiles = {{profile("default"), profile("def.ault")}, 3};
  orvel::testing::write_bytes(paths::profile_dir("default") / "bookmarks.json", R"({"items":[],"nextId":1})");

  // The entry goes from the list, but the folder has to stay because it is also the folder of the
  // profile that remains.
  delete_profile_cmd("def.ault");

  EXPECT_EQ(profile_ids(), std::vector<std::string>{"default"});
  EXPECT_TRUE(fs::exists(paths::profile_dir("default") / "bookmarks.json"));
}

}  // namespace
}  // namespace orvel::win::testing
