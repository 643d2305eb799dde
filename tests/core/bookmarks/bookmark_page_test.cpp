// What the bookmarks page is sent of a tree: counts at any depth, the
// folder an id names, nodes without their contents, windows of a list and
// of a search's matches with their totals.
#include "core/bookmarks/bookmark_page.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/bookmarks/bookmark_lists.h"

namespace orvel::bookmarks {
namespace {

Bookmark mark(uint64_t id, std::string title, std::string url, std::vector<Bookmark> children = {}) {
  return {.id = id, .title = std::move(title), .url = std::move(url), .children = std::move(children), .added = id};
}

Bookmark folder(uint64_t id, std::string title, std::vector<Bookmark> children) {
  return {.id = id, .title = std::move(title), .url = std::nullopt, .children = std::move(children), .added = id};
}

// A folder holding a sub-folder of two bookmarks and one of its own, an
// empty folder, and a bookmark carrying children of its own (a hand-edited
// file), among them a folder.
Bookmarks fixture() {
  return {.items = {folder(1, "Tin tức",
                           {folder(2, "Thể thao",
                                   {mark(3, "Bóng đá", "https://bongda.example/"),
                                    mark(4, "Quần vợt", "https://tennis.example/")}),
                            mark(5, "Báo Mới", "https://baomoi.example/")}),
                    folder(6, "", {}),
                    mark(7, "Đọc sau", "https://docsau.example/",
                         {folder(8, "ẩn", {mark(9, "ẩn", "https://hidden.example/")})})},
          .next_id = 10};
}

TEST(BookmarkPage, FoldersCountTheirBookmarksAtAnyDepth) {
  const Bookmarks tree = fixture();
  EXPECT_EQ(count_bookmarks(tree.items), 4u);  // the bookmark's own children are not counted
  EXPECT_EQ(count_bookmarks(tree.items[0].children), 3u);
  EXPECT_EQ(count_bookmarks(tree.items[1].children), 0u);
}

TEST(BookmarkPage, AnIdNamesAFolderOnlyWhereThePageCanReachIt) {
  const Bookmarks tree = fixture();
  struct Case {
    uint64_t id;
    const char* title;  // null: no folder
  };
  const Case cases[] = {{1, "Tin tức"}, {2, "Thể thao"}, {6, ""},      {3, nullptr},
                        {7, nullptr},   {8, nullptr},    {99, nullptr}};
  for (const Case& c : cases) {
    const Bookmark* found = find_folder(tree.items, c.id);
    if (c.title == nullptr) {
      EXPECT_EQ(found, nullptr) << c.id;
    } else {
      ASSERT_NE(found, nullptr) << c.id;
      EXPECT_EQ(found->title, c.title);
    }
  }
}

TEST(BookmarkPage, NodesGoWithoutTheirContentsAndFoldersWithTheirCount) {
  const Bookmarks tree = fixture();
  EXPECT_EQ(page_nodes_json(tree.items, 0, kPageRows), nlohmann::json::parse(R"([
      {"id":1,"title":"Tin tức","added":1,"count":3},
      {"id":6,"title":"","added":6,"count":0},
      {"id":7,"title":"Đọc sau","url":"https://docsau.example/","added":7}])"));
}

TEST(BookmarkPage, AWindowOfAList) {
  std::vector<Bookmark> list;
  for (uint64_t id = 1; id <= 5; ++id) list.push_back(mark(id, "b", "https://b.example/"));
  struct Case {
    uint64_t offset, limit;
    std::vector<uint64_t> ids;
  };
  const Case cases[] = {
      {0, 2, {1, 2}},
      {3, 10, {4, 5}},
      {4, 1, {5}},
      {5, 1, {}},
      {UINT64_MAX, UINT64_MAX, {}},
      {1, UINT64_MAX, {2, 3, 4, 5}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> ids;
    for (const nlohmann::json& node : page_nodes_json(list, c.offset, c.limit)) ids.push_back(node["id"]);
    EXPECT_EQ(ids, c.ids) << c.offset << " " << c.limit;
  }
}

TEST(BookmarkMatches, AWindowOfTheMatchesAndTheirTotal) {
  struct Case {
    const char* text;
    uint64_t offset;
    size_t limit;
    std::vector<uint64_t> ids;
    uint64_t total;
  };
  const Case cases[] = {
      {".example", 0, 500, {3, 4, 5, 7}, 4},
      {".example", 1, 2, {4, 5}, 4},
      {".example", 4, 2, {}, 4},
      {"  BÓNG ", 0, 500, {3}, 1},
      {"thể thao", 0, 500, {}, 0},  // folder titles are not searched
      {"hidden", 0, 500, {}, 0},    // nor a bookmark's own children
      {"  ", 0, 500, {}, 0},
  };
  for (const Case& c : cases) {
    const BookmarkMatches found = match_bookmarks(fixture(), c.text, c.offset, c.limit);
    std::vector<uint64_t> ids;
    for (const FlatBookmark& entry : found.items) ids.push_back(entry.id);
    EXPECT_EQ(ids, c.ids) << c.text << " " << c.offset;
    EXPECT_EQ(found.total, c.total) << c.text << " " << c.offset;
  }
  const BookmarkMatches tennis = match_bookmarks(fixture(), "TENNIS", 0, 500);
  EXPECT_EQ(tennis.items, (std::vector<FlatBookmark>{{4, "Quần vợt", "https://tennis.example/", "Thể thao"}}));
}

// Titles in plain ASCII are compared without the full conversion; the
// result is the full conversion's, also where a letter outside ASCII
// lowers into ASCII or the other way round.
TEST(BookmarkMatches, LowerCasingIsTheFullOneWhateverTheText) {
  struct Case {
    const char* title;
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"ABC Shop", "abc s", true},
      {"ABC Shop", "ABC SHOP", true},
      {"ABC Shop", "abcs", false},
      {"Kelvin \u212A", "kelvin k", true},  // KELVIN SIGN lowers to "k"
      {"Kelvin K", "kelvin \u212A", true},  // and so does the text
      {"\u0130stanbul", "i\u0307stanbul", true},
      {"Istanbul", "\u0130stanbul", false},  // "İ" lowers to "i̇", which "I" does not hold
      {"ĐỌC", "đọc", true},
      {"a", "ab", false},
  };
  for (const Case& c : cases) {
    const Bookmarks tree{.items = {mark(1, c.title, "https://x.example/")}, .next_id = 2};
    EXPECT_EQ(match_bookmarks(tree, c.text, 0, 10).total, c.found ? 1u : 0u) << c.title << " / " << c.text;
    EXPECT_EQ(search_bookmarks(tree, c.text, 10).size(), c.found ? 1u : 0u) << c.title << " / " << c.text;
  }
}

}  // namespace
}  // namespace orvel::bookmarks
