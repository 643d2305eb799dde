/*
 * Checks how much of a bookmark tree bar_bookmark_copy keeps, given a node and the depth it sits
 * at. A tree deeper than the limit goes in at several depths and levels_below measures how far
 * down each copy still reaches; a folder of 250 bookmarks then shows the limit on children.
 */
#include "core/bookmarks/bookmark_bar.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::bookmarks {
namespace {

Bookmark mark(uint64_t id) {
  return Bookmark{.id = id,
                  .title = fmt::format("b{}", id),
                  .url = fmt::format("https://a.example/{}", id),
                  .children = {},
                  .added = id * 10};
}

Bookmark folder(uint64_t id, std::vector<Bookmark> children) {
  return Bookmark{.id = id,
                  .title = fmt::format("f{}", id),
                  .url = std::nullopt,
                  .children = std::move(children),
                  .added = id * 10};
}

// How many levels below the node the copy reaches along its first child.
int levels_below(const Bookmark& node) {
  return node.children.empty() ? 0 : 1 + levels_below(node.children.front());
}

TEST(BarBookmarkCopy, FourLevelsFromTheTopAndTwoHundredChildrenAFolder) {
  const Bookmark five_deep = folder(1, {folder(2, {folder(3, {folder(4, {folder(5, {mark(6)})})})})});
  struct Case {
    int depth;
    int levels;  // below the copied node
  };
  // Depth and kept levels add up to 3: at depth 1 the copy of folder 1 still holds folders 2 and
  // 3. A depth past the limit, such as 7, keeps nothing below the node.
  const Case cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {7, 0}};
  for (const auto& c : cases) EXPECT_EQ(levels_below(bar_bookmark_copy(five_deep, c.depth)), c.levels) << c.depth;

  // What is copied is the node itself.
  const Bookmark top = bar_bookmark_copy(five_deep, 0);
  EXPECT_EQ(top.id, 1u);
  EXPECT_EQ(top.title, "f1");
  EXPECT_EQ(top.added, 10u);
  EXPECT_FALSE(top.url);
  EXPECT_EQ(top.children[0].children[0].children[0], folder(4, {}));

  std::vector<Bookmark> wide;
  for (uint64_t i = 0; i < 250; ++i) wide.push_back(mark(100 + i));
  const Bookmark copy = bar_bookmark_copy(folder(1, wide), 2);
  ASSERT_EQ(copy.children.size(), 200u);
  EXPECT_EQ(copy.children.front(), mark(100));
  // The ids run from 100 to 349, so the first 200 end at 299: the tail is cut and the order kept.
  EXPECT_EQ(copy.children.back(), mark(299));
  EXPECT_EQ(bar_bookmark_copy(folder(1, wide), 3).children.size(), 0u);
}

}  // namespace
}  // namespace orvel::bookmarks
