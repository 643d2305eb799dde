#include "core/import/firefox_bookmarks.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/bookmarks/bookmark_edit.h"
#include "core/history/sqlite_statement.h"
#include "core/import/import_result.h"
#include "core/import/temp_copy.h"

namespace orvel::imports {
using bookmarks::Bookmark;

namespace {

constexpr std::string_view kRowsQuery =
    "SELECT b.id, b.type, b.parent, COALESCE(b.title, ''), p.url\n"
    "         FROM moz_bookmarks b LEFT JOIN moz_places p ON b.fk = p.id\n"
    "         ORDER BY b.parent, b.position";
constexpr std::string_view kRootsQuery =
    "SELECT id, guid FROM moz_bookmarks WHERE guid IN ('toolbar_____','menu________','unfiled_____','mobile______')";

constexpr std::array<std::string_view, 4> kRootOrder = {kBarTitle, kMenuTitle, kOtherTitle, kMobileTitle};

size_t root_rank(std::string_view title) {
  return static_cast<size_t>(std::find(kRootOrder.begin(), kRootOrder.end(), title) - kRootOrder.begin());
}

std::string_view root_title(std::string_view guid) {
  if (guid == "toolbar_____") return kBarTitle;
  if (guid == "menu________") return kMenuTitle;
  if (guid == "unfiled_____") return kOtherTitle;
  return kMobileTitle;
}

std::vector<Bookmark> children_of(int64_t parent, std::span<const FirefoxBookmarkRow> rows, int depth,
                                  uint64_t added_ms) {
  std::vector<Bookmark> children;
  for (const FirefoxBookmarkRow& row : rows) {
    if (row.parent != parent) continue;
    if (auto node = firefox_node_to_bookmark(row, rows, depth, added_ms)) children.push_back(std::move(*node));
  }
  return children;
}

std::optional<FirefoxBookmarkRow> convert_row(const history::Statement& statement) {
  Result<int64_t> id = statement.integer(0), kind = statement.integer(1), parent = statement.integer(2);
  Result<std::string> title = statement.text(3);
  if (!id || !kind || !parent || !title) return std::nullopt;
  FirefoxBookmarkRow row{*id, *kind, *parent, std::move(*title), std::nullopt};
  if (sqlite3_column_type(statement.get(), 4) != SQLITE_NULL) {
    Result<std::string> url = statement.text(4);
    if (!url) return std::nullopt;
    row.url = std::move(*url);
  }
  return row;
}

Result<std::vector<FirefoxBookmarkRow>> read_rows(sqlite3* db) {
  Result<history::Statement> statement = history::Statement::prepare(db, kRowsQuery);
  if (!statement) return statement.error();
  std::vector<FirefoxBookmarkRow> rows;
  for (;;) {
    Result<bool> step = statement->step();
    if (!step || !*step) break;
    if (auto row = convert_row(*statement)) rows.push_back(std::move(*row));
  }
  return rows;
}

Result<std::vector<FirefoxRoot>> read_roots(sqlite3* db) {
  Result<history::Statement> statement = history::Statement::prepare(db, kRootsQuery);
  if (!statement) return statement.error();
  std::vector<FirefoxRoot> roots;
  for (;;) {
    Result<bool> step = statement->step();
    if (!step || !*step) break;
    Result<int64_t> id = statement->integer(0);
    Result<std::string> guid = statement->text(1);
    if (id && guid) roots.push_back({*id, std::string(root_title(*guid))});
  }
  return roots;
}

}  // namespace

bool compare_root_order(std::string_view a, std::string_view b) {
  return root_rank(a) < root_rank(b);
}

std::optional<Bookmark> firefox_node_to_bookmark(const FirefoxBookmarkRow& row,
                                                 std::span<const FirefoxBookmarkRow> rows, int depth,
                                                 uint64_t added_ms) {
  if (row.kind == 1) {
    if (!row.url || !importable_url(*row.url)) return std::nullopt;
    return bookmarks::new_bookmark(row.title, *row.url, added_ms);
  }
  if (row.kind == 2) {
    // The depth limit also ends a parent chain that loops back on itself.
    std::vector<Bookmark> children;
    if (depth + 1 <= kFirefoxFolderDepth) children = children_of(row.id, rows, depth + 1, added_ms);
    return bookmarks::new_bookmark_folder(row.title, std::move(children), added_ms);
  }
  return std::nullopt;
}

std::vector<Bookmark> build_firefox_folders(std::vector<FirefoxRoot> roots, std::span<const FirefoxBookmarkRow> rows,
                                            uint64_t added_ms) {
  std::stable_sort(roots.begin(), roots.end(),
                   [](const FirefoxRoot& a, const FirefoxRoot& b) { return compare_root_order(a.title, b.title); });
  std::vector<Bookmark> folders;
  for (FirefoxRoot& root : roots) {
    std::vector<Bookmark> children = children_of(root.id, rows, 0, added_ms);
    if (!children.empty())
      folders.push_back(bookmarks::new_bookmark_folder(std::move(root.title), std::move(children), added_ms));
  }
  return folders;
}

Result<std::vector<Bookmark>> read_firefox_bookmarks(const std::filesystem::path& folder, uint64_t added_ms) {
  Result<ImportTempCopy> copy = copy_db_to_temp(folder / "places.sqlite");
  if (!copy) return copy.error();
  Result<SqliteHandle> db = open_copy(*copy);
  if (!db) return db.error();
  Result<std::vector<FirefoxBookmarkRow>> rows = read_rows(db->get());
  if (!rows) return rows.error();
  Result<std::vector<FirefoxRoot>> roots = read_roots(db->get());
  if (!roots) return roots.error();
  return build_firefox_folders(std::move(*roots), *rows, added_ms);
}

}  // namespace orvel::imports
