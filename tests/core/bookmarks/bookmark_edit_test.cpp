#include "core/bookmarks/bookmark_edit.h"

#include <gtest/gtest.h>

namespace orvel::bookmarks {
namespace {

Bookmark mark(uint64_t id, std::string url) {
  return Bookmark{.id = id, .title = "t", .url = std::move(url), .children = {}, .added = 0};
}

Bookmark folder(uint64_t id, std::vector<Bookmark> children) {
  return Bookmark{.id = id, .title = "f", .url = std::nullopt, .children = std::move(children), .added = 0};
}

TEST(AddBookmark, TakesTheNextIdAndTheAddressForABlankTitle) {
  Bookmarks store;  // a file without "nextId"
  EXPECT_EQ(add_bookmark(store, " \u00a0", "https://a.vn/", 5), 1u);
  EXPECT_EQ(add_bookmark(store, " Trang ", "https://b.vn/", 6), 2u);
  EXPECT_EQ(store.next_id, 3u);
  EXPECT_EQ(store.items, (std::vector<Bookmark>{
                             {.id = 1, .title = "https://a.vn/", .url = "https://a.vn/", .children = {}, .added = 5},
                             {.id = 2, .title = " Trang ", .url = "https://b.vn/", .children = {}, .added = 6},
                         }));
}

TEST(ToggleBookmark, RemovesTheFirstBookmarkOfTheAddressDepthFirstElseAdds) {
  Bookmarks store{.items = {folder(1, {mark(2, "https://a.vn/")}), mark(3, "https://a.vn/")}, .next_id = 4};
  EXPECT_FALSE(toggle_bookmark(store, "A", "https://a.vn/", 9));
  EXPECT_EQ(store.items, (std::vector<Bookmark>{folder(1, {}), mark(3, "https://a.vn/")}));
  EXPECT_FALSE(toggle_bookmark(store, "A", "https://a.vn/", 9));
  EXPECT_EQ(store.items, std::vector<Bookmark>{folder(1, {})});
  EXPECT_TRUE(toggle_bookmark(store, "A", "https://a.vn/", 9));
  EXPECT_EQ(store.items.back().id, 4u);
  // Addresses are compared byte for byte; a folder never matches.
  EXPECT_TRUE(toggle_bookmark(store, "A", "https://A.vn/", 9));
  EXPECT_EQ(store.items.size(), 3u);
}

TEST(ToggleBookmark, AnIdTheTreeHoldsTwiceDoesNotTakeAnotherNodeAlong) {
  // A hand-edited file: the folder shares its id with the bookmark inside it.
  Bookmarks store{.items = {folder(7, {mark(7, "https://a.vn/"), mark(8, "https://b.vn/")})}, .next_id = 9};
  EXPECT_FALSE(toggle_bookmark(store, "A", "https://a.vn/", 1));
  EXPECT_EQ(store.items, std::vector<Bookmark>{folder(7, {mark(8, "https://b.vn/")})});
}

}  // namespace
}  // namespace orvel::bookmarks
