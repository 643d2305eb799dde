/*
 * Checks how imported bookmarks are merged into a profile's tree, and how the folders of an import
 * are dropped by title. A merge takes nodes without ids, adds the bookmarks whose address the tree
 * lacks, joins folders by title and numbers what is new from the store's next_id. It reports how
 * many bookmarks were added and how many were already present. Most of what matters shows in the
 * resulting tree, so ids and times are compared along with titles and addresses.
 */
#include "core/bookmarks/bookmark_merge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/bookmarks/bookmark_edit.h"

namespace orvel::bookmarks {
namespace {

// Differs from the 7 that imported nodes carry, so the expected trees show where a time came from:
// an added bookmark keeps its own, and a folder made by the merge gets this one.
constexpr uint64_t kNow = 500;

Bookmark mark(uint64_t id, std::string title, std::string url, uint64_t added = 7) {
  return Bookmark{.id = id, .title = std::move(title), .url = std::move(url), .children = {}, .added = added};
}

Bookmark folder(uint64_t id, std::string title, std::vector<Bookmark> children, uint64_t added = 7) {
  return Bookmark{
      .id = id, .title = std::move(title), .url = std::nullopt, .children = std::move(children), .added = added};
}

// What an import reader gives: nothing numbered yet.
Bookmark imported(std::string title, std::string url) {
  return new_bookmark(std::move(title), std::move(url), 7);
}
Bookmark imported_folder(std::string title, std::vector<Bookmark> children) {
  return new_bookmark_folder(std::move(title), std::move(children), 7);
}

// A profile with one bookmark at the top level and one in "Dấu trang khác".
Bookmarks profile() {
  // Ids 1 to 3 are taken, so the first node a merge adds here gets 4.
  return {.items = {mark(1, "Tin", "https://Tin.example/a/"),
                    folder(2, "Dấu trang khác", {mark(3, "Cũ", "https://old.example/")})},
          .next_id = 4};
}

TEST(MergeImportedBookmarks, AddsOnlyAddressesTheTreeLacks) {
  struct Case {
    const char* name;
    std::vector<Bookmark> import;
    uint64_t added;
    std::vector<Bookmark> items;
    uint64_t next_id;
  };
  const Case cases[] = {
      {"bar folder: a known address up to case and trailing slashes",
       {imported_folder("Thanh dấu trang", {imported("Khác tên", "  https://tin.example/A// ")})},
       0,
       profile().items,
       4},
      {"bar folder contents land at the top level",
       {imported_folder("Thanh dấu trang", {imported("Mới", "https://new.example/"),
                                            imported_folder("Nhóm", {imported("Sâu", "https://deep.example/")})})},
       2,
       {profile().items[0], profile().items[1], mark(4, "Mới", "https://new.example/"),
        folder(5, "Nhóm", {mark(6, "Sâu", "https://deep.example/")}, kNow)},
       7},
      {"a folder whose bookmarks are all known adds no folder and leaves the existing one",
       {imported_folder("Dấu trang khác", {imported("Cũ 2", "https://OLD.example")}),
        imported_folder("Di động", {imported("x", "https://old.example/"), imported_folder("Rỗng", {})})},
       0,
       profile().items,
       4},
      {"a folder of an existing title joins it",
       {imported_folder("Dấu trang khác", {imported("Mới", "https://new.example/")})},
       1,
       {profile().items[0],
        folder(2, "Dấu trang khác", {mark(3, "Cũ", "https://old.example/"), mark(4, "Mới", "https://new.example/")})},
       5},
      {"duplicates inside the import count once",
       {imported_folder("A", {imported("1", "https://x.example/"), imported("2", "https://X.example/")}),
        imported_folder("B", {imported("3", "https://x.example")})},
       1,
       {profile().items[0], profile().items[1], folder(4, "A", {mark(5, "1", "https://x.example/")}, kNow)},
       6},
      {"a bookmark titled like the bar folder is merged as itself",
       {imported("Thanh dấu trang", "https://bar.example/")},
       1,
       {profile().items[0], profile().items[1], mark(4, "Thanh dấu trang", "https://bar.example/")},
       5},
  };
  for (const auto& c : cases) {
    Bookmarks store = profile();
    EXPECT_EQ(merge_imported_bookmarks(store, c.import, kNow).added, c.added) << c.name;
    EXPECT_EQ(store.items, c.items) << c.name;
    // Where nothing is added no number is used up: next_id stays 4, even when the import held
    // folders.
    EXPECT_EQ(store.next_id, c.next_id) << c.name;
  }
}

TEST(MergeImportedBookmarks, TheSameImportTwiceAddsNothingTheSecondTime) {
  const std::vector<Bookmark> import = {
      imported_folder("Thanh dấu trang", {imported("A", "https://a.example/")}),
      imported_folder("Dấu trang khác", {imported_folder("Sâu", {imported("B", "https://b.example/")})}),
  };
  // "A" ends up at the top level and "B" in a new "Sâu" inside the profile's own folder. The
  // second merge has to recognise both where the first one put them.
  Bookmarks store = profile();
  const MergeCounts first = merge_imported_bookmarks(store, import, kNow);
  EXPECT_EQ(first.added, 2u);
  EXPECT_EQ(first.present, 0u);
  const Bookmarks once = store;
  const MergeCounts second = merge_imported_bookmarks(store, import, kNow);
  EXPECT_EQ(second.added, 0u);
  EXPECT_EQ(second.present, 2u);
  EXPECT_EQ(store, once);
}

TEST(MergeImportedBookmarks, NumbersEveryUnnumberedNodeAndKeepsOtherIds) {
  // A node of the profile that was never numbered (edited by hand) is
  // numbered with the import, parents before children.
  Bookmarks store{.items = {folder(0, "Cũ", {mark(0, "a", "https://a.example/")}), mark(9, "b", "https://b.example/")},
                  .next_id = 0};
  // Id 0 stands for a node not yet numbered. With next_id at 0 too, numbering starts from 1: the
  // old folder gets 1, its bookmark 2 and the imported one 3, while 9 is kept.
  EXPECT_EQ(merge_imported_bookmarks(store, {imported("c", "https://c.example/")}, kNow).added, 1u);
  EXPECT_EQ(store.items,
            (std::vector<Bookmark>{folder(1, "Cũ", {mark(2, "a", "https://a.example/")}),
                                   mark(9, "b", "https://b.example/"), mark(3, "c", "https://c.example/")}));
  EXPECT_EQ(store.next_id, 4u);
}

// The merge runs on the window's thread: a level of many folders, merged
// into a level that has them all, must not cost its length per folder.
TEST(MergeImportedBookmarks, ALevelOfManyFoldersMergesAtOnce) {
  // Looking through the siblings for each folder would take about 60,000 × 60,000 / 2, or 1.8
  // billion, title comparisons. The time limit below is there to catch that.
  constexpr size_t kFolders = 60'000;
  std::vector<Bookmark> many;
  for (size_t i = 0; i < kFolders; ++i)
    many.push_back(
        imported_folder(fmt::format("Thư mục {}", i), {imported("a", fmt::format("https://{}.example/", i))}));
  Bookmarks store;
  // The count is of bookmarks: the 60,000 folders made along with them, and the one around them,
  // do not add to it.
  EXPECT_EQ(merge_imported_bookmarks(store, {imported_folder("Dấu trang khác", many)}, kNow).added, kFolders);
  many.push_back(imported_folder("Thư mục 7", {imported("b", "https://b.example/")}));
  // Only the second merge is timed. Building the import and the first merge, which fills the
  // store, are done by now.
  const auto started = std::chrono::steady_clock::now();

  const MergeCounts again = merge_imported_bookmarks(store, {imported_folder("Dấu trang khác", many)}, kNow);

  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(again.added, 1u);
  EXPECT_EQ(again.present, kFolders);
  ASSERT_EQ(store.items.size(), 1u);
  // Still 60,000, so the repeated "Thư mục 7" made no folder of its own. This is an ASSERT because
  // the lines after it index into the list.
  ASSERT_EQ(store.items[0].children.size(), kFolders);
  // The repeated title joined the first folder of that title.
  const Bookmark& seventh = store.items[0].children[7];
  EXPECT_EQ(seventh.title, "Thư mục 7");
  ASSERT_EQ(seventh.children.size(), 2u);
  EXPECT_EQ(seventh.children[1].url, "https://b.example/");
}

TEST(DropImportFolders, RemovesTopLevelFoldersOfExactlyThatTitle) {
  Bookmarks store{.items = {folder(1, "Từ Chrome", {}), mark(2, "Từ Chrome", "https://a.example/"),
                            folder(3, "Khác", {folder(4, "Từ Chrome", {})}), folder(5, "Từ Chrome", {}),
                            folder(6, "từ chrome", {})},
                  .next_id = 7};
  // Folders 1 and 5 go. Bookmark 2 has the title but is no folder, folder 4 lies one level down,
  // and folder 6 differs in letter case.
  drop_import_folders(store, "Từ Chrome");
  EXPECT_EQ(store.items,
            (std::vector<Bookmark>{mark(2, "Từ Chrome", "https://a.example/"),
                                   folder(3, "Khác", {folder(4, "Từ Chrome", {})}), folder(6, "từ chrome", {})}));
  EXPECT_EQ(store.next_id, 7u);
}

}  // namespace
}  // namespace orvel::bookmarks
