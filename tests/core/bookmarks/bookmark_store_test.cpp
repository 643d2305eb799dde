/*
 * Checks how a bookmark tree is read from its file and written back. The fixture gives each test a
 * temporary folder, a capture of the log and no data key. load_bookmarks returns a store that
 * holds the tree and its path, and save_bookmarks writes that tree to that path. Failures show in
 * the log: an unreadable file is set aside with a warning and gives an empty tree, and a failed
 * save logs an error and leaves the tree in memory as it was.
 */
#include "core/bookmarks/bookmark_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/bookmarks/bookmark_edit.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::bookmarks {
namespace {

Bookmark mark(uint64_t id, std::string title, std::string url, uint64_t added = 0) {
  return Bookmark{.id = id, .title = std::move(title), .url = std::move(url), .children = {}, .added = added};
}

Bookmark folder(uint64_t id, std::string title, std::vector<Bookmark> children = {}) {
  return Bookmark{
      .id = id, .title = std::move(title), .url = std::nullopt, .children = std::move(children), .added = 0};
}

class BookmarkFile : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // Has to stay below dir, which it is built from, because members are initialised in the order
  // they are declared.
  std::filesystem::path path = dir / "Profiles" / "default" / "bookmarks.json";
  testing::LogCapture logs;

  // The key is set through a free function and not held by the fixture, so each test first sets it
  // to none. The comparison with plain JSON text further down depends on that.
  BookmarkFile() { testing::use_data_key(std::nullopt); }
};

TEST_F(BookmarkFile, LoadingReadsTheTreeAndKeepsTheNextIdAboveEveryId) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    Bookmarks tree;
  };
  // The next id ends up above the largest id at any depth: 7 in the tree and 3 in the file give 8,
  // and 5 with 5 gives 6. A number already ahead, such as 40, is kept. A missing "added" reads as
  // 0.
  const Case cases[] = {
      {"no file", nullptr, {{}, 1}},
      {"empty object", "{}", {{}, 1}},
      {"next id behind a nested id",
       R"({"items":[{"id":1,"title":"f","children":[{"id":7,"title":"a","url":"https://a.vn/"}]}],"nextId":3})",
       {{folder(1, "f", {mark(7, "a", "https://a.vn/")})}, 8}},
      {"next id ahead is kept",
       R"({"items":[{"id":2,"title":"a","url":"https://a.vn/"}],"nextId":40})",
       {{mark(2, "a", "https://a.vn/")}, 40}},
      {"equal to the largest id",
       R"({"items":[{"id":5,"title":"a","url":"https://a.vn/"}],"nextId":5})",
       {{mark(5, "a", "https://a.vn/")}, 6}},
      {"absent or null url is a folder, absent children empty, unknown keys skipped",
       R"({"items":[{"id":1,"title":"f"},{"id":2,"title":"g","url":null,"extra":[1]}],"nextId":3,"x":0})",
       {{folder(1, "f"), folder(2, "g")}, 3}},
  };
  for (const auto& c : cases) {
    // Removing a path that does not exist is no error, so this also works on the first round.
    std::filesystem::remove(path);
    if (c.text) testing::write_bytes(path, c.text);
    const BookmarkStore store = load_bookmarks(path);
    EXPECT_EQ(store.tree, c.tree) << c.name;
    EXPECT_EQ(store.path, path) << c.name;
  }
}

TEST_F(BookmarkFile, AnyBadNodeMakesTheWholeFileUnreadable) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Bookmark 1 of the first case is sound, yet it is not kept: no partial tree is returned. A node
  // needs "id" and "title", while the other keys may be absent. Null is refused for "children",
  // although it is accepted for "url".
  const Case cases[] = {
      {R"({"items":[{"id":1,"title":"a","url":"https://a.vn/"},{"id":2,"url":"https://b.vn/"}],"nextId":3})",
       "missing field `title`"},
      {R"({"items":[{"id":1,"title":"f","children":[{"title":"a","url":"https://a.vn/"}]}]})", "missing field `id`"},
      {R"({"items":[{"id":1,"title":"a","title":"b"}]})", "duplicate field `title`"},
      {R"({"items":[],"items":[]})", "duplicate field `items`"},
      {R"({"items":[{"id":1,"title":"a","added":-5}]})", "invalid value: integer `-5`"},
      {R"({"items":[{"id":1,"title":"f","children":null}]})", "invalid type: null"},
      {R"({"items":[{"id":1,"title":"a","url":7}]})", "invalid type: integer `7`"},
      {R"({"items":{},"nextId":1})", "invalid type: map"},
  };
  size_t logged = 0;
  for (const auto& c : cases) {
    // Cleared on each round, so the check at the end sees the file set aside by this case and not
    // by an earlier one.
    std::filesystem::remove(dir / "Profiles" / "default" / "bookmarks.bad");
    testing::write_bytes(path, c.text);
    const BookmarkStore store = load_bookmarks(path);
    EXPECT_EQ(store.tree, (Bookmarks{{}, 1})) << c.text;
    const auto warnings = logs.messages(log::Level::Warn);
    // The capture collects over the whole loop, so the expected count grows by one a round: one
    // warning for each bad file.
    ASSERT_EQ(warnings.size(), ++logged) << c.text;
    EXPECT_NE(warnings.back().find(c.reason), std::string::npos) << warnings.back();
    // Set aside, so the next save does not destroy what was there.
    EXPECT_TRUE(std::filesystem::exists(dir / "Profiles" / "default" / "bookmarks.bad")) << c.text;
  }
}

TEST_F(BookmarkFile, SavingLeavesOutTheUrlOfFoldersAndEmptyChildren) {
  BookmarkStore store{
      .tree = {{folder(1, "Trống"), folder(2, "Tin", {mark(3, "Báo", "https://bao.vn/", 9)})}, 4},
      .path = path,
  };
  save_bookmarks(store);
  // The exact text counts here: key order, an indent of two spaces and no newline at the end.
  // "added" is written even when it is 0.
  EXPECT_EQ(testing::read_bytes(path), R"({
  "items": [
    {
      "id": 1,
      "title": "Trống",
      "added": 0
    },
    {
      "id": 2,
      "title": "Tin",
      "children": [
        {
          "id": 3,
          "title": "Báo",
          "url": "https://bao.vn/",
          "added": 9
        }
      ],
      "added": 0
    }
  ],
  "nextId": 4
})");
  EXPECT_EQ(load_bookmarks(path).tree, store.tree);
}

TEST_F(BookmarkFile, AFailedSaveIsLoggedAndTheNextOneWrites) {
  // The profile's folder is a file: nothing can be written below it.
  testing::write_bytes(dir / "Profiles" / "default", "not a folder");
  BookmarkStore store{.tree = {}, .path = path};
  add_bookmark(store.tree, "A", "https://a.vn/", 1);
  const Bookmarks before = store.tree;
  save_bookmarks(store);

  std::vector<testing::LogCapture::Record> records;
  // Other parts may log during the save as well, so the count looks at the records of this target
  // alone.
  for (const auto& r : logs.records())
    if (r.target == "orvel_browser::core::bookmarks") records.push_back(r);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Error);
  EXPECT_TRUE(records[0].message.starts_with("lưu bookmarks thất bại: ")) << records[0].message;
  // Longer than the bare prefix, so some reason follows it; its wording is left open.
  EXPECT_GT(records[0].message.size(), std::string("lưu bookmarks thất bại: ").size());
  EXPECT_EQ(store.tree, before);

  std::filesystem::remove(dir / "Profiles" / "default");
  // With the blocking file gone the folder "default" does not exist either, so this save has to
  // create it.
  save_bookmarks(store);
  EXPECT_EQ(load_bookmarks(path).tree, before);
}

TEST_F(BookmarkFile, SealedWithTheKeyAndReadBack) {
  testing::use_data_key(testing::test_key());
  BookmarkStore store{.tree = {{folder(1, "Thư mục", {mark(2, "A", "https://a.vn/", 5)})}, 3}, .path = path};
  save_bookmarks(store);
  // The address does not appear in the bytes on disk, so the file is not plain JSON. Loading it
  // below relies on the same key still being set.
  EXPECT_EQ(testing::read_bytes(path).find("https://a.vn/"), std::string::npos);
  EXPECT_EQ(load_bookmarks(path).tree, store.tree);
}

}  // namespace
}  // namespace orvel::bookmarks
