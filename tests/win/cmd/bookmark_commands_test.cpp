// The bookmarks page's commands on the browser's side: what is added for
// typed text, that every change is saved, which change answers the page,
// the windows of a folder and of a search, and nothing for senders other
// than an internal page of the window.

#include "win/cmd/bookmark_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/bookmarks/bookmark_edit.h"
#include "core/bookmarks/bookmark_page.h"
#include "core/omnibox/search_engines.h"
#include "win/cmd/page_window.h"

namespace orvel::win::testing {
namespace {

// One internal page is open and the "default" store holds one bookmark. Commands go through run()
// with a source, and a test then looks at what they left behind: the store, the saves in
// services.calls, the messages the page received and the window's state_dirty flag.
class BookmarkCommands : public PageWindow {
 protected:
  uint64_t page = 0;
  // A reference into the service's own map, so the tests and the commands work on the same store;
  // operator[] creates the entry if there is none.
  bookmarks::Bookmarks& store = services.bookmark_stores["default"];

  BookmarkCommands() {
    page = open("orvel://localhost/bookmarks");
    bookmarks::add_bookmark(store, "Có sẵn", "https://a.vn/", 1);
    // Opening the page may leave marks of its own; clearing them means that a later flag or
    // message comes from a command.
    clear_flags();
    desktop.clear_journal();
  }

  // The page's last answer, as the tree's titles.
  std::vector<std::string> answered_titles() const {
    // The result is empty both when no message came and when the last one had no items;
    // received(page) tells the two apart.
    const auto messages = received(page);
    std::vector<std::string> titles;
    if (messages.empty()) return titles;
    for (const nlohmann::json& node : messages.back()["items"]) titles.push_back(node["title"]);
    return titles;
  }
};

TEST_F(BookmarkCommands, AnAddedAddressIsReadLikeTypedText) {
  app.settings.search_engine = "bing";
  struct Case {
    std::string title, url;
    std::optional<std::string> stored;  // none: nothing added, saved or sent
  };
  const Case cases[] = {
      {"Mèo", "mèo con", omnibox::search_url("bing", "mèo con")},
      {"", "example.vn", "https://example.vn/"},
      {"Trống", "", std::nullopt},
      {"Trắng", "  \t ", std::nullopt},
  };
  for (const Case& c : cases) {
    // The store grows from row to row, so each row is compared with a copy taken just before its
    // command. Calls, journal and flags are reset too, which makes the expected single save and
    // single message those of this row.
    const bookmarks::Bookmarks before = store;
    services.calls.clear();
    desktop.clear_journal();
    clear_flags();
    run(ipc::cmd::BookmarkAdd{c.title, c.url}, ipc::IpcSource::page(page));
    if (!c.stored) {
      EXPECT_EQ(store, before) << c.url;
      EXPECT_TRUE(services.calls.empty()) << c.url;
      EXPECT_TRUE(received(page).empty()) << c.url;
      EXPECT_FALSE(app.win.state_dirty) << c.url;
      continue;
    }
    ASSERT_EQ(store.items.size(), before.items.size() + 1) << c.url;
    EXPECT_EQ(store.items.back().url, c.stored);
    EXPECT_EQ(store.items.back().title, c.title.empty() ? *c.stored : c.title);
    EXPECT_EQ(services.calls, std::vector<std::string>{"save_bookmarks default"});
    EXPECT_EQ(received(page).size(), 1u);
    EXPECT_TRUE(app.win.state_dirty);
  }
}

TEST_F(BookmarkCommands, ARemovalSavesAndAnswersEvenForAnUnknownIdAndARenameOnlySaves) {
  const uint64_t id = store.items.front().id;
  // No bookmark has this id, and the command still saves, marks the state dirty and answers, here
  // with an unchanged list.
  run(ipc::cmd::BookmarkRemove{id + 40}, ipc::IpcSource::page(page));
  EXPECT_EQ(answered_titles(), std::vector<std::string>{"Có sẵn"});
  EXPECT_TRUE(app.win.state_dirty);

  // Drops the answer to the removal, which would otherwise be taken for an answer to the rename.
  desktop.clear_journal();
  run(ipc::cmd::BookmarkRename{id, "  Tên mới "}, ipc::IpcSource::page(page));
  EXPECT_TRUE(received(page).empty());
  EXPECT_EQ(store.items.front().title, "Tên mới");

  run(ipc::cmd::BookmarkRemove{id}, ipc::IpcSource::page(page));
  EXPECT_TRUE(answered_titles().empty());
  EXPECT_TRUE(store.items.empty());
  // The calls were not cleared in between: one save each for the unknown removal, the rename and
  // the real removal.
  EXPECT_EQ(services.calls, std::vector<std::string>(3, "save_bookmarks default"));
}

TEST_F(BookmarkCommands, OnlyAnInternalPageOfTheWindowIsAnsweredOrChangesAnything) {
  const bookmarks::Bookmarks before = store;
  const uint64_t id = store.items.front().id;
  // The third source is a page too, but its id belongs to no page of this window.
  for (const ipc::IpcSource source :
       {ipc::IpcSource::shell(), ipc::IpcSource::popup(), ipc::IpcSource::page(tabs::kWindowIdSpan + 1)}) {
    run(ipc::cmd::BookmarksQuery{}, source);
    run(ipc::cmd::BookmarkAdd{"X", "https://x.vn/"}, source);
    // The id is that of a real bookmark, so a removal or rename that got past the check of the
    // source would show in the store.
    run(ipc::cmd::BookmarkRemove{id}, source);
    run(ipc::cmd::BookmarkRename{id, "Y"}, source);
    run(ipc::cmd::BookmarkFolder{}, source);
    run(ipc::cmd::BookmarkSearch{"a", 0}, source);
  }
  EXPECT_EQ(store, before);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_TRUE(received(page).empty());

  // The same query from the right page is answered, so the silence above was due to the sources.
  run(ipc::cmd::BookmarksQuery{}, ipc::IpcSource::page(page));
  EXPECT_EQ(
      received(page),
      std::vector<nlohmann::json>{nlohmann::json::parse(
          R"({"type":"bookmarks","items":[{"id":1,"title":"Có sẵn","url":"https://a.vn/","added":1}],"total":1})")});
}

// A top level of 1,200 nodes and a folder of 1,001 bookmarks: the page is
// sent a window of each, never the whole tree, with the folder's count.
class LargeBookmarks : public BookmarkCommands {
 protected:
  uint64_t big = 0;

  LargeBookmarks() {
    // The base constructor has already added a bookmark; left in place, it would make every count
    // of the top level one too high.
    store.items.clear();
    std::vector<bookmarks::Bookmark> inside;
    for (int i = 0; i < 1000; ++i)
      inside.push_back(
          bookmarks::new_bookmark("Trong " + std::to_string(i), "https://in.example/" + std::to_string(i), 2));
    // The folder's last node, at index 1000. It counts as one of the 1,001, and the bookmark
    // inside it is not counted there.
    inside.push_back(
        bookmarks::new_bookmark_folder("Con", {bookmarks::new_bookmark("Sâu", "https://deep.example/", 2)}, 2));
    store.items.push_back(bookmarks::new_bookmark_folder("Lớn", std::move(inside), 2));
    for (int i = 1; i < 1200; ++i)
      store.items.push_back(
          bookmarks::new_bookmark("Ngoài " + std::to_string(i), "https://out.example/" + std::to_string(i), 2));
    // Numbering starts over, and a node gets its id before its children do: the folder is 1, its
    // bookmarks are 2 to 1001, "Con" is 1002, "Sâu" 1003 and "Ngoài 1" 1004. The tests below spell
    // out some of these ids, so a node inserted earlier would shift them.
    store.next_id = 1;
    for (bookmarks::Bookmark& node : store.items) bookmarks::assign_bookmark_ids(store, node);
    big = store.items.front().id;
  }

  nlohmann::json answer() const {
    const auto messages = received(page);
    return messages.empty() ? nlohmann::json() : messages.back();
  }
};

TEST_F(LargeBookmarks, TheTopLevelAndAFolderComeAWindowAtATime) {
  run(ipc::cmd::BookmarksQuery{}, ipc::IpcSource::page(page));
  nlohmann::json top = answer();
  EXPECT_EQ(top["total"], 1200);
  ASSERT_EQ(top["items"].size(), bookmarks::kPageRows);
  // A folder's row has no url but a count of its direct children: 1,000 bookmarks and one folder
  // make 1001.
  EXPECT_EQ(top["items"][0], nlohmann::json::parse(R"({"id":1,"title":"Lớn","added":2,"count":1001})"));
  EXPECT_EQ(top["items"][1]["title"], "Ngoài 1");

  struct Case {
    // No id stands for the top level, and no limit for kPageRows.
    std::optional<uint64_t> id;
    uint64_t offset;
    std::optional<uint64_t> limit;
    size_t rows;
    uint64_t total;
    std::string first;  // the first row's title
  };
  const std::optional<uint64_t> none;
  // Offset 1000 of 1001 leaves one row, and 1001 leaves none while the total stays 1001. Offset
  // 990 with a limit of 5 gives 5 of the 11 rows left. A given limit may exceed kPageRows: 1200
  // returns the whole top level. An id that is unknown or not a folder's still gets an answer,
  // with no rows and a total of 0.
  const Case cases[] = {
      {big, 0, none, bookmarks::kPageRows, 1001, "Trong 0"},
      {big, 1000, none, 1, 1001, "Con"},
      {big, 1001, none, 0, 1001, ""},
      {big, 990, 5, 5, 1001, "Trong 990"},
      {none, 500, none, bookmarks::kPageRows, 1200, "Ngoài 500"},
      {none, 0, 1200, 1200, 1200, "Lớn"},
      {big + 1, 0, none, 0, 0, ""},  // a bookmark is no folder
      {99999, 0, none, 0, 0, ""},
  };
  for (const Case& c : cases) {
    desktop.clear_journal();
    run(ipc::cmd::BookmarkFolder{c.id, c.offset, c.limit}, ipc::IpcSource::page(page));
    const nlohmann::json got = answer();
    const std::string what = (c.id ? std::to_string(*c.id) : "top") + " from " + std::to_string(c.offset);
    EXPECT_EQ(received(page).size(), 1u) << what;
    EXPECT_EQ(got["type"], "bookmarkFolder") << what;
    EXPECT_EQ(got["id"], c.id ? nlohmann::json(*c.id) : nlohmann::json(nullptr)) << what;
    EXPECT_EQ(got["offset"], c.offset) << what;
    EXPECT_EQ(got["total"], c.total) << what;
    ASSERT_EQ(got["items"].size(), c.rows) << what;
    // Rows past the end come as an empty array, and reading [0] of an empty const array is
    // undefined.
    if (c.rows) {
      EXPECT_EQ(got["items"][0]["title"], c.first) << what;
    }
  }
  run(ipc::cmd::BookmarkFolder{big, 1000, none}, ipc::IpcSource::page(page));
  EXPECT_EQ(answer()["items"][0], nlohmann::json::parse(R"({"id":1002,"title":"Con","added":2,"count":1})"));
  // None of the reads above may cause a save.
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(LargeBookmarks, ASearchSendsAWindowOfTheMatchesAndTheirNumber) {
  struct Case {
    std::string query;
    uint64_t offset;
    size_t rows;
    uint64_t total;
    std::string first;
  };
  // Matching ignores case, for accented letters too, and outer spaces: "  SÂU " finds "Sâu". From
  // offset 900, the 1000 matches leave 100 rows.
  const Case cases[] = {
      {"trong", 0, bookmarks::kPageRows, 1000, "Trong 0"},
      {"trong", 900, 100, 1000, "Trong 900"},
      {"  SÂU ", 0, 1, 1, "Sâu"},
      {"lớn", 0, 0, 0, ""},  // a folder's title finds nothing
      {"", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    desktop.clear_journal();
    run(ipc::cmd::BookmarkSearch{c.query, c.offset}, ipc::IpcSource::page(page));
    const nlohmann::json got = answer();
    EXPECT_EQ(got["type"], "bookmarkSearch") << c.query;
    // The query comes back exactly as it was sent, with its spaces and capitals, although the
    // match ignores them.
    EXPECT_EQ(got["query"], c.query);
    EXPECT_EQ(got["offset"], c.offset) << c.query;
    EXPECT_EQ(got["total"], c.total) << c.query;
    ASSERT_EQ(got["items"].size(), c.rows) << c.query;
    if (c.rows) {
      EXPECT_EQ(got["items"][0]["title"], c.first) << c.query;
    }
  }
  // The address is searched as well as the title. "Sâu" lies two folders deep, and its row names
  // only the nearest one, "Con".
  run(ipc::cmd::BookmarkSearch{"deep.example", 0}, ipc::IpcSource::page(page));
  EXPECT_EQ(answer()["items"],
            nlohmann::json::parse(R"([{"id":1003,"title":"Sâu","url":"https://deep.example/","folder":"Con"}])"));
}

TEST_F(LargeBookmarks, AChangeAnswersWithTheFirstWindowOfTheTopLevel) {
  // What was in the folder does not move up to the top level: the total, which counts top-level
  // nodes only, goes from 1200 to 1199, and "Ngoài 1" becomes the first row.
  run(ipc::cmd::BookmarkRemove{big}, ipc::IpcSource::page(page));
  const nlohmann::json got = answer();
  EXPECT_EQ(got["type"], "bookmarks");
  EXPECT_EQ(got["total"], 1199);
  ASSERT_EQ(got["items"].size(), bookmarks::kPageRows);
  EXPECT_EQ(got["items"][0]["title"], "Ngoài 1");
}

}  // namespace
}  // namespace orvel::win::testing
