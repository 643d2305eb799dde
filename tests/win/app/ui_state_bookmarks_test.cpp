/*
 * Checks how bookmarks reach the UI state: the copy made for the bookmarks bar, whose profile it
 * is taken from, and whether the active page counts as bookmarked. A FakeBookmarks holds one store
 * per profile and notes in `asked` which profiles were requested; tests pass it to state(). The
 * bar's copy is limited in size, while the bookmarked check looks through the whole tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui_state_fixture.h"

namespace orvel::win {
namespace {

using testing::FakeBookmarks;
using testing::StateWindow;

// The title is derived from the id, so expected JSON can be written down from the id alone. The
// children stay empty, which is sent as an empty list.
bookmarks::Bookmark link(uint64_t id, std::string url) {
  bookmarks::Bookmark b;
  b.id = id;
  b.title = "Trang " + std::to_string(id);
  b.url = std::move(url);
  return b;
}

// No address is set, and that is what makes the bar send a null "url" for a folder.
bookmarks::Bookmark folder(uint64_t id, std::vector<bookmarks::Bookmark> children) {
  bookmarks::Bookmark b;
  b.id = id;
  b.title = "Thư mục " + std::to_string(id);
  b.children = std::move(children);
  return b;
}

class BookmarksBar : public StateWindow {
 protected:
  FakeBookmarks bookmarks;
  BookmarksBar() { app.settings.show_bookmarks_bar = true; }
};

// Three limits apply: 80 entries on the bar, 200 per folder and four levels. Of the 92 top
// entries, two folders and 78 links remain, so the last id is 2000 + 77. The wide folder ends at
// 1000 + 199. In the chain 2, 3, 4, 5, the fourth folder is still copied but its link 6 is not.
TEST_F(BookmarksBar, CopiesAreBoundedInBreadthAndDepth) {
  std::vector<bookmarks::Bookmark> wide;
  for (uint64_t i = 0; i < 250; ++i) wide.push_back(link(1000 + i, "https://example.com/" + std::to_string(i)));
  std::vector<bookmarks::Bookmark> top;
  top.push_back(folder(1, std::move(wide)));
  top.push_back(folder(2, {folder(3, {folder(4, {folder(5, {link(6, "https://deep.example/")})})})}));
  for (uint64_t i = 0; i < 90; ++i) top.push_back(link(2000 + i, "https://top.example/" + std::to_string(i)));
  bookmarks.stores["default"].items = std::move(top);
  add_tab("https://example.com/");

  const nlohmann::json bar = state(&bookmarks)["bookmarksBar"];
  // Must come before the indexing below, as operator[] on a constant JSON array does not check its
  // range.
  ASSERT_EQ(bar.size(), 80u);
  EXPECT_EQ(bar[79]["id"], 2077);
  ASSERT_EQ(bar[0]["children"].size(), 200u);
  EXPECT_EQ(bar[0]["children"][199]["id"], 1199);
  EXPECT_EQ(bar[0]["children"][0], (nlohmann::json{{"id", 1000},
                                                   {"title", "Trang 1000"},
                                                   {"url", "https://example.com/0"},
                                                   {"children", nlohmann::json::array()},
                                                   {"added", 0}}));
  EXPECT_TRUE(bar[0]["url"].is_null());
  const nlohmann::json& depth3 = bar[1]["children"][0]["children"][0]["children"][0];
  EXPECT_EQ(depth3["id"], 5);
  // A folder at the depth limit is sent with an empty list, so it looks the same as one without
  // children.
  EXPECT_EQ(depth3["children"], nlohmann::json::array());
}

TEST_F(BookmarksBar, WhoseBookmarksTheBarShows) {
  struct Case {
    const char* name;
    std::vector<std::string> profiles;                   // of the profiles file
    // Unset means that no tab is opened in the case.
    std::optional<std::pair<std::string, bool>> active;  // profile, private
    std::string asked;
  };
  const Case cases[] = {
      {"the active tab's profile", {"default", "p1"}, std::pair{"p1", false}, "p1"},
      {"a private tab's own profile", {"default", "p1"}, std::pair{"p1", true}, "p1"},
      {"no tab: the first profile", {"p3", "default"}, std::nullopt, "p3"},
      {"no tab and no profiles", {}, std::nullopt, "default"},
  };
  for (const auto& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.profiles.profiles.clear();
    // The order of the list matters: without a tab the bar takes the first profile, so p3 comes
    // before "default".
    for (const auto& id : c.profiles) app.profiles.profiles.push_back({.id = id, .name = id, .color = "#5291DE"});
    if (c.active) add_tab("https://example.com/", c.active->first, c.active->second);
    // Requests of the previous case are removed, so back() can only be one made by this case.
    bookmarks.asked.clear();
    state(&bookmarks);
    ASSERT_FALSE(bookmarks.asked.empty()) << c.name;
    EXPECT_EQ(bookmarks.asked.back(), c.asked) << c.name;
  }
}

// A bookmark is stored for the default profile, so the empty bar is due to the setting and not to
// an empty store.
TEST_F(BookmarksBar, HiddenBarAsksForNothing) {
  app.settings.show_bookmarks_bar = false;
  bookmarks.stores["default"].items = {link(1, "https://a.example/")};
  const nlohmann::json sent = state(&bookmarks);
  EXPECT_EQ(sent["bookmarksBar"], nlohmann::json::array());
  EXPECT_TRUE(bookmarks.asked.empty());
}

TEST_F(BookmarksBar, PageIsBookmarkedAtAnyDepthOfItsProfile) {
  // The link lies below four nested folders, deeper than the bar's copy reaches, so the check
  // cannot rely on that copy.
  bookmarks.stores["default"].items = {
      folder(1, {folder(2, {folder(3, {folder(4, {link(5, "https://deep.example/x")})})})})};
  struct Case {
    const char* url;
    bool incognito;
    bool bookmarked;
  };
  // Addresses must match exactly: a trailing slash or a missing path makes a different page. A
  // private tab is compared with the bookmarks of its own profile.
  const Case cases[] = {
      {"https://deep.example/x", false, true},
      {"https://deep.example/x", true, true},
      {"https://deep.example/x/", false, false},
      {"https://deep.example/", false, false},
  };
  for (const auto& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    add_tab(c.url, "default", c.incognito);
    EXPECT_EQ(state(&bookmarks)["page"]["bookmarked"], c.bookmarked) << c.url << " " << c.incognito;
  }
  // Without the bookmark store nothing counts as bookmarked.
  EXPECT_EQ(state()["page"]["bookmarked"], false);
}

}  // namespace
}  // namespace orvel::win
