/*
 * Pins down the edits made on a bookmark tree in memory: adding, toggling, renaming, removing,
 * numbering and finding by address. The functions change the store in place, and many checks
 * compare the whole item list afterwards, so an unwanted change to a neighbouring node fails too.
 * New nodes take their ids from the store's next_id. Where an id or an address occurs twice, the
 * expected trees fix which node is met first, and that order differs between renaming and
 * removing.
 */
#include "core/bookmarks/bookmark_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  // The no-break space U+00A0 counts as blank like the plain space, so the address becomes the
  // title. " Trang " below has text in it and keeps its outer spaces.
  EXPECT_EQ(add_bookmark(store, " \u00a0", "https://a.vn/", 5), 1u);
  EXPECT_EQ(add_bookmark(store, " Trang ", "https://b.vn/", 6), 2u);
  EXPECT_EQ(store.next_id, 3u);
  EXPECT_EQ(store.items, (std::vector<Bookmark>{
                             {.id = 1, .title = "https://a.vn/", .url = "https://a.vn/", .children = {}, .added = 5},
                             {.id = 2, .title = " Trang ", .url = "https://b.vn/", .children = {}, .added = 6},
                         }));
}

TEST(ToggleBookmark, RemovesTheFirstBookmarkOfTheAddressDepthFirstElseAdds) {
  // The address sits in two places. The first toggle takes bookmark 2 inside folder 1, the second
  // takes 3 at the top level, and the third finds none left and adds one with id 4. The result is
  // false for a removal and true for an addition.
  Bookmarks store{.items = {folder(1, {mark(2, "https://a.vn/")}), mark(3, "https://a.vn/")}, .next_id = 4};
  EXPECT_FALSE(toggle_bookmark(store, "A", "https://a.vn/", 9));
  // A folder stays when its last bookmark is removed.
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
  // Finding the bookmark by address and then removing it by its id would hit folder 7 first and
  // lose bookmark 8 with it, so the matched node itself has to be the one removed.
  EXPECT_FALSE(toggle_bookmark(store, "A", "https://a.vn/", 1));
  EXPECT_EQ(store.items, std::vector<Bookmark>{folder(7, {mark(8, "https://b.vn/")})});
}

TEST(AddBookmark, KeepsAnyTitleThatIsNotBlankAsGiven) {
  struct Case {
    const char* title;
    const char* stored;
  };
  // The ideographic space U+3000 before the x is kept: being blank decides whether the title is
  // replaced, and nothing is trimmed.
  const Case cases[] = {
      {"  ", "https://tin.vn/"}, {"", "https://tin.vn/"}, {" News ", " News "}, {"\u3000x", "\u3000x"}};
  for (const auto& c : cases) {
    Bookmarks store;
    EXPECT_EQ(add_bookmark(store, c.title, "https://tin.vn/", 1), 1u) << c.title;
    // Adding does not look for an address already held, unlike toggle_bookmark, so the same one
    // goes in again under id 2.
    EXPECT_EQ(add_bookmark(store, c.title, "https://tin.vn/", 1), 2u) << c.title;
    EXPECT_EQ(store.items[0].title, c.stored) << c.title;
  }
}

TEST(AssignBookmarkIds, NumbersParentsBeforeChildrenFromOneWhenNoneWasGiven) {
  Bookmarks store;
  Bookmark node = new_bookmark_folder(
      "f",
      {new_bookmark_folder("g", {new_bookmark("a", "https://a.vn/", 1)}, 1), new_bookmark("b", "https://b.vn/", 1)}, 1);
  assign_bookmark_ids(store, node);
  EXPECT_EQ(node.id, 1u);
  EXPECT_EQ(node.children[0].id, 2u);
  // The child of "g" takes 3 before its sibling "b" takes 4: a whole subtree is numbered before
  // the next sibling.
  EXPECT_EQ(node.children[0].children[0].id, 3u);
  EXPECT_EQ(node.children[1].id, 4u);
  EXPECT_EQ(store.next_id, 5u);
  // Nodes that had ids get fresh ones too.
  assign_bookmark_ids(store, node.children[0]);
  EXPECT_EQ(node.children[0].id, 5u);
  EXPECT_EQ(node.children[0].children[0].id, 6u);
}

TEST(RenameBookmark, TrimsAndRenamesTheFirstNodeWithTheIdDepthFirst) {
  struct Case {
    const char* name;
    uint64_t id;
    const char* title;
    bool found;
    std::vector<Bookmark> after;
  };
  // Takes the three titles in depth-first order, so each expected tree below shows at a glance
  // which one changed.
  const auto tree = [](std::string a, std::string inner, std::string b) {
    std::vector<Bookmark> items = {folder(1, {mark(2, "https://a.vn/")}), mark(3, "https://b.vn/")};
    items[0].title = std::move(a);
    items[0].children[0].title = std::move(inner);
    items[1].title = std::move(b);
    return items;
  };
  // Renaming strips outer white space, the no-break space and the tab included, which add_bookmark
  // does not do. A blank name is stored empty and does not fall back to the address.
  const Case cases[] = {
      {"trimmed", 2, " \u00a0Tin tức\t", true, tree("f", "Tin tức", "t")},
      {"a folder", 1, "Báo", true, tree("Báo", "t", "t")},
      {"blank is stored empty", 3, "   ", true, tree("f", "t", "")},
      {"unknown id", 9, "x", false, tree("f", "t", "t")},
  };
  for (const auto& c : cases) {
    Bookmarks store{.items = tree("f", "t", "t"), .next_id = 4};
    EXPECT_EQ(rename_bookmark(store, c.id, c.title), c.found) << c.name;
    EXPECT_EQ(store.items, c.after) << c.name;
  }
  // A hand-edited tree holding the id twice: the one met first depth first.
  Bookmarks twice{.items = {folder(5, {mark(6, "https://a.vn/")}), mark(6, "https://b.vn/")}, .next_id = 7};
  EXPECT_TRUE(rename_bookmark(twice, 6, "x"));
  EXPECT_EQ(twice.items[0].children[0].title, "x");
  EXPECT_EQ(twice.items[1].title, "t");
}

TEST(RemoveBookmark, TakesTheNodeWithEverythingBelowItLevelByLevel) {
  struct Case {
    const char* name;
    uint64_t id;
    bool found;
    std::vector<Bookmark> after;
  };
  const std::vector<Bookmark> tree = {folder(1, {folder(2, {mark(3, "https://a.vn/")}), mark(4, "https://b.vn/")}),
                                      folder(5, {mark(6, "https://c.vn/")})};
  const Case cases[] = {
      {"a folder with its contents", 1, true, {folder(5, {mark(6, "https://c.vn/")})}},
      {"a nested folder", 2, true, {folder(1, {mark(4, "https://b.vn/")}), folder(5, {mark(6, "https://c.vn/")})}},
      {"a bookmark in the second folder", 6, true, {tree[0], folder(5, {})}},
      {"unknown id", 9, false, tree},
  };
  for (const auto& c : cases) {
    Bookmarks store{.items = tree, .next_id = 7};
    EXPECT_EQ(remove_bookmark(store, c.id), c.found) << c.name;
    EXPECT_EQ(store.items, c.after) << c.name;
    // Removal does not hand ids back, so a later bookmark cannot get the number of a removed one.
    EXPECT_EQ(store.next_id, 7u) << c.name;
  }
  // With an id held twice the upper level goes first.
  Bookmarks twice{.items = {folder(1, {mark(2, "https://a.vn/")}), mark(2, "https://b.vn/")}, .next_id = 3};
  // The top-level bookmark goes and the nested one stays, the reverse of rename_bookmark, which
  // walks depth first and would take the nested one.
  EXPECT_TRUE(remove_bookmark(twice, 2));
  EXPECT_EQ(twice.items, std::vector<Bookmark>{folder(1, {mark(2, "https://a.vn/")})});
}

TEST(FindBookmarkByUrl, FirstExactAddressDepthFirst) {
  // Address a.vn is held by 3, two folders down, and by 4 at the top level. The walk finishes
  // folder 1 before it moves on, so 3 is the answer.
  const std::vector<Bookmark> tree = {folder(1, {folder(2, {mark(3, "https://a.vn/")})}), mark(4, "https://a.vn/"),
                                      mark(5, "https://b.vn/")};
  struct Case {
    const char* url;
    std::optional<uint64_t> id;
  };
  // Another letter case or a missing trailing slash makes a different address. The empty text
  // finds nothing, since a folder has no url at all, which is not the same as an empty one.
  const Case cases[] = {
      {"https://a.vn/", 3},           {"https://b.vn/", 5}, {"https://A.vn/", std::nullopt},
      {"https://a.vn", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const Bookmark* found = find_bookmark_by_url(tree, c.url);
    EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.url;
  }
}

}  // namespace
}  // namespace orvel::bookmarks
