/*
 * Builds small Chromium and Firefox profiles on disk and checks what run_import makes of them.
 * Each test writes its files into the fixture's source folder, as SQL run into a database or as
 * JSON text, then asks for bookmarks, history or both. The result keeps the two parts apart: a
 * part that was not asked for or could not be read has no value, while errors and notes carry the
 * messages for the user. Later tests put things in the way of the reader, such as a FIFO or a lock
 * held by another process, and also compare a record of the source folder from before and after
 * the import.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/import/chromium_bookmarks.h"
#include "core/import/firefox_bookmarks.h"
#include "core/import/import_fixture.h"
#include "core/import/run_import.h"

namespace orvel::imports {
namespace {

using bookmarks::Bookmark;
using history::HistoryRow;
using testing::ImportTest;
using testing::run_sql;

using ChromiumImport = ImportTest;

// The hidden row has the latest time of all and would come first if it were not filtered out. The
// other special rows are newer than the 30,000 numbered ones, so they are sure to fall within the
// limit.
TEST_F(ChromiumImport, HistoryKeepsTheNewest20000InChromiumTime) {
  const auto history = source / "History";
  std::string sql(testing::kChromiumHistoryLayout);
  sql +=
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
      " INSERT INTO urls(url, title, visit_count, last_visit_time) SELECT 'https://a.example/' || i, 'T' || i, i % 7,"
      " 13300000000000000 + i * 1000000 FROM n;"
      "INSERT INTO urls(url, title, visit_count, last_visit_time, hidden) VALUES"
      " ('https://hidden.example/', 'H', 1, 99999999999999999, 1);"
      "INSERT INTO urls(url, title, visit_count, last_visit_time) VALUES"
      " ('https://untitled.example/', NULL, 2, 13400000000000999),"
      " (NULL, 'no address', 1, 13400000000000000),"
      " ('https://text-count.example/', 'x', 'many', 13400000000000000);";
  run_sql(history, sql);

  ImportResult result = run_import(ImportEngine::Chromium, source, false, true);

  // A part that was not asked for stays without a value and causes no error.
  EXPECT_FALSE(result.bookmarks);
  EXPECT_TRUE(result.errors.empty());
  ASSERT_TRUE(result.history);
  const std::vector<HistoryRow>& rows = *result.history;
  // The statement takes 20,000; the two that do not convert are skipped.
  ASSERT_EQ(rows.size(), 19'998u);
  // µs since 1601 / 1000 − 11,644,473,600,000; a NULL title is empty.
  EXPECT_EQ(rows[0], (HistoryRow{"https://untitled.example/", "", 2, 13400000000000 - 11'644'473'600'000}));
  // Row 30000 has the time 13300000000000000 + 30000 · 1000000 = 13300030000000000 µs. That is
  // 13300030000000 ms since 1601, or 1655556400000 ms since 1970. Its visit count is 30000 % 7 =
  // 5.
  EXPECT_EQ(rows[1], (HistoryRow{"https://a.example/30000", "T30000", 30000 % 7, 13300030000000 - 11'644'473'600'000}));
  // Three of the 20,000 places go to the untitled row and the two that are skipped. The remaining
  // 19,997 go to the numbered rows from 30000 down, and 30000 − 19997 + 1 = 10004. Were the limit
  // applied after skipping, the last row would be 10002.
  EXPECT_EQ(rows.back().url, "https://a.example/10004");
  // The page is told that older pages stayed behind.
  EXPECT_EQ(result.notes,
            std::vector<std::string>{"Lịch sử: chỉ nhập 20.000 trang xem gần đây nhất, giới hạn cho một lần nhập"});
}

TEST_F(ChromiumImport, BookmarkFilesMergeAndReportWhatTheyCouldNotRead) {
  const std::string bar_a =
      R"({"roots":{"bookmark_bar":{"type":"folder","children":[{"type":"url","name":"A","url":"https://a.example/"}]}}})";
  // Of these entries B, the folder Empty and both file: addresses are kept, even the bare "file:".
  // The chrome: and javascript: addresses, the entry without an address and the one without a type
  // are dropped without an error. A folder may lack its children, but a root with none is left
  // out.
  const std::string full = R"({"roots":{
      "bookmark_bar":{"type":"folder","children":[{"type":"url","name":"B","url":"https://b.example/"},
                                                  {"type":"url","name":"C","url":"chrome://settings"}]},
      "other":{"type":"folder","children":[{"type":"folder","name":"Empty"},
                                           {"type":"url","name":"F","url":"file:///x"},
                                           {"type":"url","name":"J","url":"javascript:1"},
                                           {"type":"url","name":"Short","url":"file:"},
                                           {"type":"url","name":"N"}, {"name":"untyped"}]},
      "synced":{"type":"folder","children":[]}}})";
  // Each of the 200 levels opens an object and an array, so the text is well-formed JSON nested
  // about 400 deep. The wrapper then makes it the "other" root.
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += R"({"type":"folder","children":[)";
  for (int i = 0; i < 200; ++i) deep += "]}";
  deep = R"({"roots":{"other":)" + deep + "}}";
  struct Case {
    std::string name;
    // A file whose text has no value is not written at all, which differs from a file that is
    // there but malformed.
    std::optional<std::string> account, bookmarks;
    std::optional<std::string> tree;  // none: no list
    std::vector<std::string> errors;
  };
  // The cases tell three outcomes apart. Files that can be read but hold nothing give an empty
  // list without an error. One malformed file beside a good one gives the good one's list together
  // with an error. If neither can be read there is no list, and of two failures only that of
  // Bookmarks, the file read last, is reported.
  const std::vector<Case> cases = {
      {"account first, then the profile's own",
       bar_a,
       full,
       "Thanh dấu trang/[A=https://a.example/, B=https://b.example/], "
       "Dấu trang khác/[Empty/[], F=file:///x, Short=file:]",
       {}},
      {"roots missing or empty", std::nullopt, R"({"roots":{"synced":{"type":"folder","children":[]}}})", "", {}},
      {"no file at all", std::nullopt, std::nullopt, std::nullopt, {"Dấu trang: không tìm thấy tệp dấu trang"}},
      // A file that exists and cannot be read is told, even beside one that could.
      {"account malformed",
       "{",
       bar_a,
       "Thanh dấu trang/[A=https://a.example/]",
       {"Dấu trang: EOF while parsing an object at line 1 column 1"}},
      {"both malformed: the last failure",
       "{",
       "[",
       std::nullopt,
       {"Dấu trang: EOF while parsing a list at line 1 column 1"}},
      {"nested beyond the reader's limit", std::nullopt, deep, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    // Files of the case before must go: "no file at all" would otherwise find the Bookmarks
    // written just ahead of it.
    std::filesystem::remove_all(source);
    std::filesystem::create_directories(source);
    if (c.account) orvel::testing::write_bytes(source / "AccountBookmarks", *c.account);
    if (c.bookmarks) orvel::testing::write_bytes(source / "Bookmarks", *c.bookmarks);

    ImportResult result = run_import(ImportEngine::Chromium, source, true, false);

    EXPECT_FALSE(result.history) << c.name;
    // Compares presence first, because an empty list and no list are different results and the
    // shape alone could not tell them apart.
    EXPECT_EQ(result.bookmarks.has_value(), c.tree.has_value()) << c.name;
    if (result.bookmarks && c.tree) {
      EXPECT_EQ(testing::bookmark_shape(*result.bookmarks), *c.tree) << c.name;
    }
    // Only the start of this message is compared, as the rest depends on where the parser gave up.
    // The case's own error list is left empty and not used.
    if (c.name == "nested beyond the reader's limit") {
      ASSERT_EQ(result.errors.size(), 1u);
      EXPECT_TRUE(result.errors[0].starts_with("Dấu trang: recursion limit exceeded")) << result.errors[0];
    } else {
      EXPECT_EQ(result.errors, c.errors) << c.name;
    }
  }
}

using FirefoxImport = ImportTest;

// The rows are inserted out of order so that the result must follow parent and position, not ids
// or the order of insertion.
TEST_F(FirefoxImport, RootsInOrderWithTheirTreesToDepth32) {
  const auto places = source / "places.sqlite";
  std::string sql(testing::kFirefoxLayout);
  // The separator, the place: query and the javascript: address must vanish. So must the row under
  // folder 4, which gives no root in the result.
  sql +=
      "INSERT INTO moz_places(id, url, title, visit_count, last_visit_date) VALUES"
      " (1, 'https://a.example/', 'A', 3, 1700000000123456), (2, 'place:sort=8', 'Q', 0, NULL),"
      " (3, 'file:///f', 'F', 0, NULL), (4, 'javascript:1', 'J', 0, NULL), (5, 'https://t.example/', 'T', 0, NULL);"
      // Unfiled first in the table, toolbar and mobile after: the order comes from the titles.
      "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES"
      " (10, 1, 1, 5, 0, 'A unfiled'), (11, 3, NULL, 5, 1, ''), (12, 1, 2, 5, 2, 'Query'),"
      " (13, 1, 3, 3, 1, 'File'), (14, 1, 4, 3, 2, 'Script'), (15, 2, NULL, 3, 0, 'Empty folder'),"
      " (16, 1, 5, 4, 0, 'tagged'), (17, 1, 1, 6, 0, 'Mobile A'), (18, 2, NULL, 6, 1, 'd0');";
  // A chain of folders under "d0": d1 … d33; d32 sits at depth 32.
  for (int depth = 1; depth <= 33; ++depth)
    sql += fmt::format("INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES ({}, 2, {}, 0, 'd{}');",
                       18 + depth, 17 + depth, depth);
  run_sql(places, sql);

  ImportResult result = run_import(ImportEngine::Firefox, source, true, false);

  EXPECT_TRUE(result.errors.empty());
  ASSERT_TRUE(result.bookmarks);
  const std::vector<Bookmark>& roots = *result.bookmarks;
  ASSERT_EQ(roots.size(), 3u);  // the empty menu root is dropped
  // Empty folder comes first because of its position 0, although its id 15 is higher than that of
  // File, 13.
  EXPECT_EQ(testing::bookmark_shape({roots[0]}), "Thanh dấu trang/[Empty folder/[], File=file:///f]");
  EXPECT_EQ(testing::bookmark_shape({roots[1]}), "Dấu trang khác/[A unfiled=https://a.example/]");
  EXPECT_EQ(roots[2].title, "Di động");
  // Position 0 under the mobile root is a bookmark, so d0 is the second child.
  const Bookmark* folder = &roots[2].children.at(1);
  int depth = 0;
  // Goes down the first child until a folder has none. Starting from d0, 32 steps end at d32; d33
  // is in the table but lies one level too deep, so d32 comes out empty.
  while (!folder->children.empty()) {
    folder = &folder->children.at(0);
    ++depth;
  }
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(folder->title, "d32");
  EXPECT_FALSE(folder->url);
}

// The place: query and the hidden page are newer than both expected rows, so a missing filter
// would show at the top of the list. The page without a visit date is left out too.
TEST_F(FirefoxImport, HistoryIsInMillisecondsAndKeepsWebPagesOnly) {
  const auto places = source / "places.sqlite";
  std::string sql(testing::kFirefoxLayout);
  sql +=
      "INSERT INTO moz_places(url, title, visit_count, hidden, last_visit_date) VALUES"
      " ('https://a.example/', 'A', 3, 0, 1700000000123456), ('https://b.example/', NULL, 1, 0, 1700000001000999),"
      " ('place:sort=8', 'Q', 1, 0, 1700000002000000), ('https://hidden.example/', 'H', 1, 1, 1700000003000000),"
      " ('https://never.example/', 'N', 0, 0, NULL);";
  run_sql(places, sql);

  ImportResult result = run_import(ImportEngine::Firefox, source, false, true);

  EXPECT_TRUE(result.errors.empty());
  ASSERT_TRUE(result.history);
  // The microseconds are cut off, not rounded: 1700000001000999 becomes 1700000001000.
  EXPECT_EQ(*result.history, (std::vector<HistoryRow>{{"https://b.example/", "", 1, 1700000001000},
                                                      {"https://a.example/", "A", 3, 1700000000123}}));
  EXPECT_TRUE(result.notes.empty());
}

// Both parts read the same file, yet each reports its own failure under its own label, bookmarks
// first.
TEST_F(FirefoxImport, AMissingDatabaseFailsBothPartsWithTheSystemsText) {
  ImportResult result = run_import(ImportEngine::Firefox, source, true, true);

  EXPECT_FALSE(result.bookmarks);
  EXPECT_FALSE(result.history);
  EXPECT_EQ(result.errors,
            (std::vector<std::string>{"Dấu trang: No such file or directory", "Lịch sử: No such file or directory"}));
}

// Sources the reader must survive: a file that is no database, a FIFO that
// nobody writes to, a folder where the file should be.
TEST_F(ChromiumImport, HostileHistoryFilesFailAtOnce) {
  struct Case {
    std::string name;
    // Gets the path of the History file, which does not exist yet, and puts something there that
    // is not a usable database.
    std::function<void(const std::filesystem::path&)> make;
    std::string error;
  };
  // Opening a FIFO for reading normally waits for a writer, so its kind has to be found out
  // without such an open. The corrupt file is a regular one and gets as far as SQLite, whose own
  // text is passed on.
  const Case cases[] = {
      {"corrupt", [](const auto& p) { orvel::testing::write_bytes(p, std::string(8192, 'Z')); },
       "Lịch sử: file is not a database"},
      {"fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "Lịch sử: không phải tệp thường"},
      {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "Lịch sử: không phải tệp thường"},
  };
  for (const Case& c : cases) {
    // Needed before every case, since mkfifo and create_directory do not replace something that
    // already has the name.
    std::filesystem::remove_all(source);
    std::filesystem::create_directories(source);
    c.make(source / "History");
    const auto before = testing::folder_record(source);
    const auto started = std::chrono::steady_clock::now();

    ImportResult result = run_import(ImportEngine::Chromium, source, false, true);

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
    EXPECT_FALSE(result.history) << c.name;
    EXPECT_EQ(result.errors, std::vector<std::string>{c.error}) << c.name;
    EXPECT_EQ(testing::folder_record(source), before) << c.name;
  }
}

// Another process holding the database in an exclusive transaction does
// not keep the copy from being read, and the source is left as it was.
TEST_F(ChromiumImport, ASourceLockedByAnotherProcessIsRead) {
  const auto history = source / "History";
  // The database is finished before the fork, because a SQLite connection must not be carried into
  // a child process. The child opens its own.
  run_sql(history, std::string(testing::kChromiumHistoryLayout) +
                       "INSERT INTO urls(url, title, visit_count, last_visit_time) VALUES"
                       " ('https://a.example/', 'A', 1, 13300000000000000);");
  // The first pipe tells the parent that the lock is held, the second tells the child that it may
  // end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // A real second process is needed: SQLite's locks on Unix are by default POSIX record locks,
  // which do not conflict within one process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
  // buffers it inherited from the test program, and never returns into googletest.
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(history.c_str(), &db);
    const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failed lock is reported as 'n', so the parent gets an answer either way instead of waiting
    // for one.
    char byte = locked ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the child has written, so the import cannot start before the lock is in place.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  // Taken with the lock already held, so whatever the child did to the folder while opening the
  // database is not blamed on the import.
  const auto before = testing::folder_record(source);

  ImportResult result = run_import(ImportEngine::Chromium, source, false, true);

  // Compared before the child is released, as its exit ends the transaction.
  EXPECT_EQ(testing::folder_record(source), before);
  (void)!::write(release[1], &byte, 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  // googletest evaluates the streamed part only when the check fails, so at(0) is not reached on
  // an empty list.
  EXPECT_TRUE(result.errors.empty()) << result.errors.at(0);
  ASSERT_TRUE(result.history);
  ASSERT_EQ(result.history->size(), 1u);
  EXPECT_EQ(result.history->at(0).url, "https://a.example/");
}

}  // namespace
}  // namespace orvel::imports
