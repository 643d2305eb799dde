/*
 * Checks the flat lists made from a bookmark tree: the first bookmarks up to a limit, those whose
 * address passes a predicate, and those that match a search text. The three run over the same
 * fixture and return entries in tree order, each with the title of its folder in place of the
 * nesting. Folders are walked through but not listed, and the children of a bookmark are not
 * entered.
 */
#include "core/bookmarks/bookmark_lists.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::bookmarks {
namespace {

Bookmark mark(uint64_t id, std::string title, std::string url, std::vector<Bookmark> children = {}) {
  return Bookmark{.id = id, .title = std::move(title), .url = std::move(url), .children = std::move(children)};
}

Bookmark folder(uint64_t id, std::string title, std::vector<Bookmark> children) {
  return Bookmark{.id = id, .title = std::move(title), .url = std::nullopt, .children = std::move(children)};
}

// Two folders deep, a bookmark carrying children of its own (a hand-edited
// file), and titles with capitals and Vietnamese letters.
Bookmarks fixture() {
  return {.items = {mark(1, "Báo Mới", "https://baomoi.example/"),
                    folder(2, "Tin tức",
                           {mark(3, "VnExpress", "https://VNEXPRESS.example/thoi-su"),
                            folder(4, "Thể thao", {mark(5, "Bóng đá", "https://bongda.example/")})}),
                    mark(6, "Đọc sau", "https://docsau.example/", {mark(7, "ẩn", "https://hidden.example/")}),
                    folder(8, "", {mark(9, "Không tên", "https://a.example/")})},
          .next_id = 10};
}

TEST(FlatBookmarks, EveryBookmarkWithTheFolderThatHoldsItInTreeOrder) {
  // The last field is the title of the nearest folder: 5 lies in "Thể thao" inside "Tin tức" and
  // names the inner one. It is empty for bookmarks at the top level and also for 9, whose folder
  // has an empty title.
  const std::vector<FlatBookmark> expected = {
      {1, "Báo Mới", "https://baomoi.example/", ""},
      {3, "VnExpress", "https://VNEXPRESS.example/thoi-su", "Tin tức"},
      {5, "Bóng đá", "https://bongda.example/", "Thể thao"},
      {6, "Đọc sau", "https://docsau.example/", ""},
      {9, "Không tên", "https://a.example/", ""},
  };
  for (const size_t limit : {size_t{0}, size_t{2}, expected.size(), SIZE_MAX}) {
    // The limit is an upper bound: 2 gives entries 1 and 3, while SIZE_MAX gives the five there
    // are.
    const size_t kept = std::min(limit, expected.size());
    EXPECT_EQ(first_bookmarks(fixture(), limit), std::vector<FlatBookmark>(expected.begin(), expected.begin() + kept))
        << limit;
  }
  const auto example = [](std::string_view url) { return url.find(".example/") != std::string_view::npos; };
  EXPECT_EQ(bookmarks_with_url(fixture(), example), expected);
  const auto b = [](std::string_view url) { return url.starts_with("https://b"); };
  EXPECT_EQ(bookmarks_with_url(fixture(), b), (std::vector<FlatBookmark>{expected[0], expected[2]}));
}

TEST(SearchBookmarks, TrimmedTextInTitleOrAddressWhateverTheCase) {
  struct Case {
    const char* text;
    size_t limit;
    std::vector<uint64_t> ids;
  };
  // A text that is blank after trimming matches nothing, not everything. All five addresses
  // contain "example", so a limit of 3 gives 1, 3 and 5 and leaves out 6 and 9.
  const Case cases[] = {
      {"   ", 3, {}},
      {"", 3, {}},
      {"vnexpress.example", 3, {3}},  // capitals in the address
      {"  BÁO ", 3, {1}},             // capital Vietnamese letters, trimmed
      {"đọc", 3, {6}},                // "Đ" lowers to "đ"
      {"example", 3, {1, 3, 5}},      // stops at the limit
      {"example", 0, {}},
      {"tin tức", 3, {}},  // folder titles are not searched
      {"hidden", 3, {}},   // nor a bookmark's own children
  };
  for (const auto& c : cases) {
    std::vector<uint64_t> ids;
    for (const FlatBookmark& entry : search_bookmarks(fixture(), c.text, c.limit)) ids.push_back(entry.id);
    EXPECT_EQ(ids, c.ids) << "\"" << c.text << "\" " << c.limit;
  }
}

TEST(FlatBookmarks, JsonHasTheFourKeys) {
  EXPECT_EQ(flat_bookmark_json({3, "VnExpress", "https://vnexpress.example/", "Tin tức"}),
            (nlohmann::json{
                {"id", 3}, {"title", "VnExpress"}, {"url", "https://vnexpress.example/"}, {"folder", "Tin tức"}}));
}

}  // namespace
}  // namespace orvel::bookmarks
