// Profiles that would make the readers build without end: folders met
// again through a repeated id or a cycle, and trees larger than one run
// may take.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/import/import_fixture.h"
#include "core/import/run_import.h"

namespace orvel::imports {
namespace {

using testing::ImportTest;
using testing::run_sql;

// The number counts the places where a folder was skipped, not the distinct ids: one id met again
// twice gives 2.
std::string repeated_note(int folders) {
  return fmt::format(
      "Dấu trang: bỏ qua {} thư mục lặp lại (trùng mã hoặc nằm trong chính nó), mỗi thư mục chỉ nhập một lần", folders);
}

// The limit is passed as text because the message groups thousands with dots, as in "1.000.000",
// which the caller writes out.
std::string budget_note(std::string_view limit) {
  return fmt::format(
      "Dấu trang: dừng ở giới hạn {} dấu trang và thư mục cho một lần nhập; phần còn lại không được nhập", limit);
}

// Tables without keys, as a damaged or hand-made profile has them: ids may
// repeat.
constexpr std::string_view kLooseLayout =
    "CREATE TABLE moz_places(id, url, title, hidden, last_visit_date, visit_count);"
    "CREATE TABLE moz_bookmarks(id, type, fk, parent, position, title, guid);";

using ImportLimits = ImportTest;

// Each case builds a places.sqlite from its own SQL, walks it with its own budget and compares
// both the tree that was kept and the exact notes.
TEST_F(ImportLimits, FirefoxFoldersMetAgainAreSkippedAndTheBudgetStopsTheWalk) {
  struct Case {
    std::string name;
    std::string sql;
    // Bookmarks and folders below the roots count, the roots themselves do not. In "past the
    // budget" a, F, b and c use up the four, and "menu b" would be the fifth. In "exactly the
    // budget" a and F use two, the separator (type 3) takes none, and so no note appears.
    size_t budget;
    std::string tree;
    // Compared as a whole list, so an empty one asserts that nothing was noted.
    std::vector<std::string> notes;
  };
  // How the skipped folders add up: in the first case x is entered once and its two child rows
  // carry the id 10 again, which gives 2. In the second the walk goes from root 3 to 20 and 21,
  // where it meets 3 again, which gives 1. In the third folder 20 is read under the toolbar with
  // its child f, so the row titled G under the other root is skipped and only g remains there.
  const std::vector<Case> cases = {
      // Folder 10 lists itself twice as its child: read as unique ids, the
      // tree doubles at every level down to the depth limit.
      {"a folder listed twice under itself",
       std::string(kLooseLayout) + "INSERT INTO moz_bookmarks VALUES(1, 2, NULL, 0, 0, 'toolbar', 'toolbar_____');"
                                   "INSERT INTO moz_bookmarks VALUES(10, 2, NULL, 1, 0, 'x', 'a');"
                                   "INSERT INTO moz_bookmarks VALUES(10, 2, NULL, 10, 0, 'x', 'b');"
                                   "INSERT INTO moz_bookmarks VALUES(10, 2, NULL, 10, 1, 'x', 'c');",
       kMaxImportNodes,
       "Thanh dấu trang/[x/[]]",
       {repeated_note(2)}},
      // The toolbar root made a child of a folder inside it.
      {"a root that is its own ancestor",
       std::string(testing::kFirefoxLayout) +
           "INSERT INTO moz_places(id, url, title) VALUES (1, 'https://b.example/', 'B');"
           "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES"
           " (20, 2, NULL, 3, 0, 'A'), (21, 2, NULL, 20, 0, 'B'), (22, 1, 1, 21, 0, 'b');"
           "UPDATE moz_bookmarks SET parent = 21, position = 1 WHERE id = 3;",
       kMaxImportNodes,
       "Thanh dấu trang/[A/[B/[b=https://b.example/]]]",
       {repeated_note(1)}},
      // The same folder id in two roots: its children come once, where it
      // is met first.
      {"one folder id in two roots",
       std::string(kLooseLayout) + "INSERT INTO moz_places VALUES(1, 'https://f.example/', 'F', 0, NULL, 0);"
                                   "INSERT INTO moz_bookmarks VALUES(3, 2, NULL, 1, 0, 'toolbar', 'toolbar_____');"
                                   "INSERT INTO moz_bookmarks VALUES(5, 2, NULL, 1, 1, 'unfiled', 'unfiled_____');"
                                   "INSERT INTO moz_bookmarks VALUES(20, 2, NULL, 3, 0, 'F', 'f1');"
                                   "INSERT INTO moz_bookmarks VALUES(20, 2, NULL, 5, 0, 'G', 'f2');"
                                   "INSERT INTO moz_bookmarks VALUES(30, 1, 1, 20, 0, 'f', 'f3');"
                                   "INSERT INTO moz_bookmarks VALUES(31, 1, 1, 5, 1, 'g', 'f4');",
       kMaxImportNodes,
       "Thanh dấu trang/[F/[f=https://f.example/]], Dấu trang khác/[g=https://f.example/]",
       {repeated_note(1)}},
      // Five nodes wanted, four allowed: the walk stops inside the folder.
      {"past the budget",
       std::string(testing::kFirefoxLayout) +
           "INSERT INTO moz_places(id, url, title) VALUES (1, 'https://a.example/', 'A'), (2, 'https://b.example/', "
           "'B');"
           "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES"
           " (20, 1, 1, 3, 0, 'a'), (21, 2, NULL, 3, 1, 'F'), (22, 1, 2, 21, 0, 'b'), (23, 1, 1, 21, 1, 'c'),"
           " (24, 1, 2, 2, 0, 'menu b');",
       4,
       "Thanh dấu trang/[a=https://a.example/, F/[b=https://b.example/, c=https://a.example/]]",
       {budget_note("4")}},
      {"exactly the budget",
       std::string(testing::kFirefoxLayout) +
           "INSERT INTO moz_places(id, url, title) VALUES (1, 'https://a.example/', 'A');"
           "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES"
           " (20, 1, 1, 3, 0, 'a'), (21, 2, NULL, 2, 0, 'F'), (22, 3, NULL, 2, 1, '');",
       2,
       "Thanh dấu trang/[a=https://a.example/], Menu dấu trang/[F/[]]",
       {}},
  };
  for (const Case& c : cases) {
    // The SQL creates its tables anew, which would fail on a database left by the case before.
    std::filesystem::remove_all(source);
    std::filesystem::create_directories(source);
    run_sql(source / "places.sqlite", c.sql);

    // Bookmarks only; the last argument replaces the default budget.
    ImportResult result = run_import(ImportEngine::Firefox, source, true, false, c.budget);

    // Skipping a repeated folder or stopping at the budget is told as a note. It is not an error,
    // and the part of the tree read so far is still returned.
    EXPECT_TRUE(result.errors.empty()) << c.name;
    ASSERT_TRUE(result.bookmarks) << c.name;
    EXPECT_EQ(testing::bookmark_shape(*result.bookmarks), c.tree) << c.name;
    EXPECT_EQ(result.notes, c.notes) << c.name;
  }
}

// AccountBookmarks is read first and Bookmarks goes on with what is left of the budget. A budget
// counted per file would let the two together exceed it.
TEST_F(ImportLimits, ChromiumFilesShareOneBudget) {
  // Two nodes, A1 and A2, both on the toolbar.
  const std::string account =
      R"({"roots":{"bookmark_bar":{"type":"folder","children":[
          {"type":"url","name":"A1","url":"https://a1.example/"},{"type":"url","name":"A2","url":"https://a2.example/"}]}}})";
  // Four nodes count here: B1, B2, the folder F and F1 inside it. The javascript: address is
  // dropped.
  const std::string own = R"({"roots":{
      "bookmark_bar":{"type":"folder","children":[{"type":"url","name":"B1","url":"https://b1.example/"},
                                                  {"type":"url","name":"J","url":"javascript:1"},
                                                  {"type":"url","name":"B2","url":"https://b2.example/"}]},
      "other":{"type":"folder","children":[{"type":"folder","name":"F","children":[
          {"type":"url","name":"F1","url":"https://f1.example/"}]}]}}})";
  struct Case {
    // With 5, the nodes A1, A2, B1, B2 and F spend everything, so F is kept but stays empty. With
    // 3, the walk ends after B1 and the second root, having no children, is left out. With 6
    // everything fits and there is no note.
    size_t budget;
    std::string tree;
    std::vector<std::string> notes;
  };
  // Six nodes in all: the dropped address takes none.
  const Case cases[] = {
      {6,
       "Thanh dấu trang/[A1=https://a1.example/, A2=https://a2.example/, B1=https://b1.example/, "
       "B2=https://b2.example/], Dấu trang khác/[F/[F1=https://f1.example/]]",
       {}},
      {5,
       "Thanh dấu trang/[A1=https://a1.example/, A2=https://a2.example/, B1=https://b1.example/, "
       "B2=https://b2.example/], Dấu trang khác/[F/[]]",
       {budget_note("5")}},
      {3,
       "Thanh dấu trang/[A1=https://a1.example/, A2=https://a2.example/, B1=https://b1.example/]",
       {budget_note("3")}},
      {0, "", {budget_note("0")}},
  };
  // Written once before the loop, since the cases differ only in the budget and read the same two
  // files.
  orvel::testing::write_bytes(source / "AccountBookmarks", account);
  orvel::testing::write_bytes(source / "Bookmarks", own);
  for (const Case& c : cases) {
    ImportResult result = run_import(ImportEngine::Chromium, source, true, false, c.budget);

    EXPECT_TRUE(result.errors.empty()) << c.budget;
    // Even a budget of 0 gives a list, an empty one. No list at all would mean that bookmarks were
    // not asked for or could not be read.
    ASSERT_TRUE(result.bookmarks) << c.budget;
    EXPECT_EQ(testing::bookmark_shape(*result.bookmarks), c.tree) << c.budget;
    EXPECT_EQ(result.notes, c.notes) << c.budget;
  }
}

// The recursion yields i from 0 to 1,000,000, which is 1,000,001 rows. Ids start at 100 to stay
// clear of the low ids the root folders use, and all rows share the one address, so the table of
// places stays small.
TEST_F(ImportLimits, TheDefaultBudgetIsAMillionAndTold) {
  // A flat toolbar one bookmark past the budget.
  run_sql(
      source / "places.sqlite",
      std::string(testing::kFirefoxLayout) +
          "INSERT INTO moz_places(id, url, title) VALUES (1, 'https://a.example/', 'A');"
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
          " INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) SELECT 100 + i, 1, 1, 3, i, '' FROM n;");

  // The budget argument is left out on purpose: the default value is what this test is about.
  ImportResult result = run_import(ImportEngine::Firefox, source, true, false);

  ASSERT_TRUE(result.bookmarks);
  // The roots that hold nothing are dropped, so the toolbar is the only one.
  ASSERT_EQ(result.bookmarks->size(), 1u);
  // The constant is compared here and the written number in the note below, so changing the
  // default budget means changing the expected text as well.
  EXPECT_EQ(result.bookmarks->at(0).children.size(), kMaxImportNodes);
  EXPECT_EQ(result.notes, std::vector<std::string>{budget_note("1.000.000")});
}

}  // namespace
}  // namespace orvel::imports
