/*
 * Checks the bookmark trees kept per profile: loaded from bookmarks.json on first use, shared in
 * memory for the rest of the run, and written back by an explicit save, by the save of all stores
 * or by the star command. Tests put JSON in a profile's folder, change the tree through
 * profile_bookmarks, then read the file again to compare. Whether the profile is listed in
 * app.profiles decides if its tree has a file at all, so a test lists a profile before using its
 * store.
 */
#include "win/app/bookmark_stores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bookmarks/bookmark_edit.h"
#include "core/bookmarks/bookmark_store.h"
#include "core/paths/paths.h"
#include "support/data_key.h"
#include "support/files.h"
#include "ui_state_fixture.h"
#include "win/cmd/app_services.h"
#include "win/cmd/omnibox_commands.h"
#include "win/mod/browser_loop.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

class BookmarkStores : public testing::StateWindow {
 protected:
  BookmarkStores() {
    // The tests write their files as plain JSON, so the data key is cleared before any store is
    // loaded.
    orvel::testing::use_data_key(std::nullopt);
    list_profile("p1");
  }

  void list_profile(const std::string& id) {
    app.profiles.profiles.push_back({.id = id, .name = id, .color = "#5291DE"});
  }
  static fs::path file_of(const std::string& profile) { return paths::profile_dir(profile) / "bookmarks.json"; }
  static void write_file(const std::string& profile, const std::string& text) {
    orvel::testing::write_bytes(file_of(profile), text);
  }
  // What the profile's file holds now.
  static bookmarks::Bookmarks on_disk(const std::string& profile) {
    // Parses the file afresh, past the tree in memory, so a change that was not saved shows up as
    // a difference.
    return bookmarks::load_bookmarks(file_of(profile)).tree;
  }
  // The folders under Profiles/.
  std::vector<std::string> profile_folders() const {
    std::vector<std::string> names;
    // Iterating a folder that does not exist would throw; none means no profile has written
    // anything yet.
    if (!fs::exists(dir / "Profiles")) return names;
    for (const auto& entry : fs::directory_iterator(dir / "Profiles")) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted for comparison with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(BookmarkStores, AListedProfileIsLoadedOnFirstUseAndKeptForTheRun) {
  write_file("p1", R"({"items":[{"id":7,"title":"A","url":"https://a.vn/"}],"nextId":3})");
  bookmarks::Bookmarks* tree = profile_bookmarks(app, "p1");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->items.size(), 1u);
  // The file claims nextId 3 but already holds id 7. Counting on from 3 would in time give out 7
  // again, so the next id is 7 + 1 = 8.
  EXPECT_EQ(bookmarks::add_bookmark(*tree, "B", "https://b.vn/", 1), 8u);

  // Replaces the file behind the loaded tree. The same pointer with both items shows that it is
  // not read again, and the save then overwrites this empty version.
  write_file("p1", R"({"items":[],"nextId":1})");
  EXPECT_EQ(profile_bookmarks(app, "p1"), tree);
  EXPECT_EQ(tree->items.size(), 2u);
  save_bookmarks(app, "p1");
  EXPECT_EQ(on_disk("p1"), *tree);

  // A listed profile without a file starts empty; nothing is written until
  // a save.
  EXPECT_EQ(*profile_bookmarks(app, "default"), (bookmarks::Bookmarks{{}, 1}));
  EXPECT_EQ(profile_folders(), std::vector<std::string>{"p1"});
}

TEST_F(BookmarkStores, AnIdOutsideTheProfileListGetsATreeThatIsNeverWritten) {
  write_file("default", R"({"items":[{"id":1,"title":"Thật","url":"https://real.vn/"}],"nextId":2})");
  bookmarks::Bookmarks* real = profile_bookmarks(app, "default");
  // Reduced to a folder name, ids such as "def.ault" or "default/" could end up at the folder of
  // "default", and saving them would replace its real bookmarks.
  for (const std::string id : {"def.ault", "default/", "x.y", "nobody", ""}) {
    SCOPED_TRACE(id);
    bookmarks::Bookmarks* tree = profile_bookmarks(app, id);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree, real);
    EXPECT_TRUE(tree->items.empty());
    bookmarks::toggle_bookmark(*tree, "Giả", "https://fake.vn/" + id, 1);
    save_bookmarks(app, id);
    // Kept in memory for the run all the same.
    EXPECT_EQ(profile_bookmarks(app, id), tree);
    EXPECT_EQ(tree->items.size(), 1u);
  }
  // The save of all stores also meets the trees of the unlisted ids and must pass over them:
  // "default" keeps its one item and no other folder appears.
  BrowserLoop().save_bookmarks(app);
  EXPECT_EQ(on_disk("default").items, real->items);
  EXPECT_EQ(real->items.size(), 1u);
  EXPECT_EQ(profile_folders(), std::vector<std::string>{"default"});

  // Once the id is listed it has a store of its own.
  list_profile("nobody");
  write_file("nobody", R"({"items":[{"id":4,"title":"N","url":"https://n.vn/"}]})");
  EXPECT_EQ(profile_bookmarks(app, "nobody")->items.size(), 1u);
  EXPECT_EQ(profile_bookmarks(app, "nobody")->items[0].url, "https://n.vn/");
}

TEST_F(BookmarkStores, QuittingSavesEveryLoadedStore) {
  list_profile("p2");
  bookmarks::add_bookmark(*profile_bookmarks(app, "default"), "A", "https://a.vn/", 1);
  bookmarks::add_bookmark(*profile_bookmarks(app, "p1"), "B", "https://b.vn/", 2);
  BrowserLoop loop;
  // Called through the LoopServices interface rather than on BrowserLoop directly.
  static_cast<LoopServices&>(loop).save_bookmarks(app);
  EXPECT_EQ(on_disk("default"), *profile_bookmarks(app, "default"));
  EXPECT_EQ(on_disk("p1"), *profile_bookmarks(app, "p1"));
  EXPECT_EQ(on_disk("p1").items.at(0).url, "https://b.vn/");
  // p2 was never asked for: no folder of its own.
  EXPECT_EQ(profile_folders(), (std::vector<std::string>{"default", "p1"}));
}

TEST_F(BookmarkStores, TheStateMessageShowsTheBarAndTheStarFromTheProfileFile) {
  app.settings.show_bookmarks_bar = true;
  write_file(
      "default",
      R"({"items":[{"id":1,"title":"Tin","children":[{"id":2,"title":"A","url":"https://a.vn/"}]}],"nextId":3})");
  add_tab("https://a.vn/");
  AppBookmarkLookup lookup(app);
  const nlohmann::json sent = state(&lookup);
  // The open page's URL is item 2, inside folder 1, so the lookup has to search the children of
  // folders too.
  EXPECT_EQ(sent["page"]["bookmarked"], true);
  ASSERT_EQ(sent["bookmarksBar"].size(), 1u);
  EXPECT_EQ(sent["bookmarksBar"][0]["title"], "Tin");
  EXPECT_EQ(sent["bookmarksBar"][0]["children"][0]["url"], "https://a.vn/");
}

TEST_F(BookmarkStores, TheStarOfTheRunningBrowserWritesTheProfileFile) {
  AppCommandServices services;
  CommandEnv env{app, services, ipc::IpcSource::shell()};
  open_tab(app, "https://a.vn/", "p1", false, std::nullopt, true);
  // No save is called here: the command itself has to write the file of the active tab's profile.
  handle_command(env, ipc::cmd::ToggleBookmark{});
  ASSERT_EQ(on_disk("p1").items.size(), 1u);
  EXPECT_EQ(on_disk("p1").items[0].url, "https://a.vn/");
  EXPECT_EQ(services.profile_bookmarks(app, "p1"), profile_bookmarks(app, "p1"));
  handle_command(env, ipc::cmd::ToggleBookmark{});
  EXPECT_TRUE(on_disk("p1").items.empty());
  // The first toggle took id 1 and moved next_id to 2. Removing the bookmark does not move it
  // back, so id 1 is not given out again.
  EXPECT_EQ(on_disk("p1").next_id, 2u);
}

}  // namespace
}  // namespace orvel::win
