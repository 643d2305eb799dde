/*
 * Checks the JSON forms of bookmarks: the values bookmark_json builds, and the text json::to_text
 * writes and json::from_text reads back. Both leave out a folder's url and an empty list of
 * children, so a missing url is what marks a node as a folder.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/bookmarks/bookmarks.h"
#include "core/json/json.h"

namespace orvel::bookmarks {
namespace {

TEST(BookmarkJson, PagesGetTheFileKeysWithTheSameOmissions) {
  const Bookmark empty_folder{.id = 1, .title = "Trống", .url = std::nullopt, .children = {}, .added = 3};
  const Bookmark link{.id = 3, .title = "A", .url = "https://a.vn/", .children = {}, .added = 4};
  const Bookmark full{.id = 2, .title = "Tin", .url = std::nullopt, .children = {link}, .added = 5};
  EXPECT_EQ(bookmark_json(empty_folder), (nlohmann::json{{"id", 1}, {"title", "Trống"}, {"added", 3}}));
  EXPECT_EQ(bookmark_json(std::vector<Bookmark>{empty_folder, full}),
            nlohmann::json::parse(R"([{"id":1,"title":"Trống","added":3},
              {"id":2,"title":"Tin","children":[{"id":3,"title":"A","url":"https://a.vn/","added":4}],"added":5}])"));
  EXPECT_EQ(bookmark_json(std::vector<Bookmark>{}), nlohmann::json::array());
}

TEST(BookmarkJson, AFolderWithoutChildrenReadsBackAsAFolder) {
  // Node 1 has no url and node 2 an empty one. The first is left out of the text and the second
  // written as "", so node 2 comes back as a bookmark and not as a folder.
  const Bookmarks tree{.items = {{.id = 1, .title = "f", .url = std::nullopt, .children = {}, .added = 0},
                                 {.id = 2, .title = "", .url = "", .children = {}, .added = 0}},
                       .next_id = 3};
  const std::string text = json::to_text(tree, json::Layout::Compact);
  EXPECT_EQ(text, R"({"items":[{"id":1,"title":"f","added":0},{"id":2,"title":"","url":"","added":0}],"nextId":3})");
  const Result<Bookmarks> back = json::from_text<Bookmarks>(text);
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(*back, tree);
}

}  // namespace
}  // namespace orvel::bookmarks
