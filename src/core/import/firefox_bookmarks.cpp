/*
 * Reads bookmark rows and root ids from a copy of the database with two queries, then builds
 * folder trees out of the flat rows. read_firefox_bookmarks runs the queries and hands both lists
 * to build_firefox_folders, which needs no database. There FolderWalk does the work: children_of
 * finds the rows under one parent, and node_of turns each into a bookmark or goes into a folder
 * through children_of again. The set of opened ids, the depth limit and the caller's budget
 * together end the walk on looping or oversized data.
 */
#include "core/import/firefox_bookmarks.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "core/bookmarks/bookmark_edit.h"
#include "core/history/sqlite_statement.h"
#include "core/import/import_result.h"
#include "core/import/temp_copy.h"

namespace orvel::imports {
using bookmarks::Bookmark;

namespace {

// The left join keeps rows that match no place, such as folders, with a null address. Sorting by
// position gives siblings their order, which the walk then preserves.
constexpr std::string_view kRowsQuery =
    "SELECT b.id, b.type, b.parent, COALESCE(b.title, ''), p.url\n"
    "         FROM moz_bookmarks b LEFT JOIN moz_places p ON b.fk = p.id\n"
    "         ORDER BY b.parent, b.position";
constexpr std::string_view kRootsQuery =
    "SELECT id, guid FROM moz_bookmarks WHERE guid IN ('toolbar_____','menu________','unfiled_____','mobile______')";

constexpr std::array<std::string_view, 4> kRootOrder = {kBarTitle, kMenuTitle, kOtherTitle, kMobileTitle};

// A title outside the list gets 4, the array's size, and so sorts after the known ones.
size_t root_rank(std::string_view title) {
  return static_cast<size_t>(std::find(kRootOrder.begin(), kRootOrder.end(), title) - kRootOrder.begin());
}

std::string_view root_title(std::string_view guid) {
  if (guid == "toolbar_____") return kBarTitle;
  if (guid == "menu________") return kMenuTitle;
  if (guid == "unfiled_____") return kOtherTitle;
  // The roots query lets only four ids through, so the one left here is the mobile root.
  return kMobileTitle;
}

// The rows with each parent's children found by a search instead of a
// scan of them all, in their order, and the folders whose children were
// taken: a folder met again would bring the same rows once more, and a
// repeated id under itself doubles the tree at every level.
class FolderWalk {
 public:
  // The rows and the budget are held by reference, not copied, so both must outlive the walk.
  FolderWalk(std::span<const FirefoxBookmarkRow> rows, uint64_t added_ms, NodeBudget& budget)
      : rows_(rows), by_parent_(rows.size()), added_ms_(added_ms), budget_(budget) {
    std::iota(by_parent_.begin(), by_parent_.end(), size_t{0});
    // Parents 5, 2, 5 give the indices 1, 0, 2. The sort has to be stable: rows 0 and 2 share a
    // parent and keep their order only that way.
    std::stable_sort(by_parent_.begin(), by_parent_.end(),
                     [&](size_t a, size_t b) { return rows_[a].parent < rows_[b].parent; });
  }

  // Takes a folder's id for good; false when it was taken before.
  bool claim(int64_t id) { return opened_.insert(id).second; }
  void count_repeated() { ++repeated_; }
  size_t repeated() const { return repeated_; }

  std::vector<Bookmark> children_of(int64_t parent, int depth) {
    // A parent without rows gives an empty range, and so no children.
    const auto [first, last] = std::equal_range(by_parent_.begin(), by_parent_.end(), parent, ParentLess{rows_});
    std::vector<Bookmark> children;
    for (auto it = first; it != last && !budget_.exhausted(); ++it)
      if (auto node = node_of(rows_[*it], depth)) children.push_back(std::move(*node));
    return children;
  }

 private:
  // equal_range compares an index with a parent id and also a parent id with an index, hence the
  // two overloads.
  struct ParentLess {
    std::span<const FirefoxBookmarkRow> rows;
    bool operator()(size_t row, int64_t parent) const { return rows[row].parent < parent; }
    bool operator()(int64_t parent, size_t row) const { return parent < rows[row].parent; }
  };

  std::optional<Bookmark> node_of(const FirefoxBookmarkRow& row, int depth) {
    if (row.kind == 1) {
      // The budget is asked last, so a row without an importable address uses none of it.
      if (!row.url || !importable_url(*row.url) || !budget_.take()) return std::nullopt;
      return bookmarks::new_bookmark(row.title, *row.url, added_ms_);
    }
    if (row.kind != 2) return std::nullopt;
    // Root ids are claimed before the walk starts, so a root that turns up as a child is refused
    // here as well.
    if (opened_.contains(row.id)) {
      ++repeated_;
      return std::nullopt;
    }
    if (!budget_.take()) return std::nullopt;
    std::vector<Bookmark> children;
    // A root's children have depth 0, so folders at depths 0 to 31 are opened and one at depth 32
    // stays in the tree, empty. That one's id is not marked, as its rows were not taken.
    if (depth < kFirefoxFolderDepth) {
      // Marked before going down: a folder found among its own descendants is then refused instead
      // of being walked without end.
      opened_.insert(row.id);
      children = children_of(row.id, depth + 1);
    }
    return bookmarks::new_bookmark_folder(row.title, std::move(children), added_ms_);
  }

  std::span<const FirefoxBookmarkRow> rows_;
  std::vector<size_t> by_parent_;  // indices into rows_, by parent
  std::unordered_set<int64_t> opened_;
  size_t repeated_ = 0;
  uint64_t added_ms_;
  NodeBudget& budget_;
};

std::optional<FirefoxBookmarkRow> convert_row(const history::Statement& statement) {
  Result<int64_t> id = statement.integer(0), kind = statement.integer(1), parent = statement.integer(2);
  Result<std::string> title = statement.text(3);
  if (!id || !kind || !parent || !title) return std::nullopt;
  FirefoxBookmarkRow row{*id, *kind, *parent, std::move(*title), std::nullopt};
  // The column type tells a null address from one that cannot be read: the first keeps the row
  // without an address, the second drops it.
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

FirefoxFolders build_firefox_folders(std::vector<FirefoxRoot> roots, std::span<const FirefoxBookmarkRow> rows,
                                     uint64_t added_ms, NodeBudget& budget) {
  // Stable, so roots that share a title stay in the order they came in.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const FirefoxRoot& a, const FirefoxRoot& b) { return compare_root_order(a.title, b.title); });
  FolderWalk walk(rows, added_ms, budget);
  // A root met again below is a folder inside itself, or inside another
  // root: it is walked as a root only.
  std::vector<bool> first;
  // Every root is claimed before the first is walked. Claimed one at a time, a later root nested
  // in an earlier one would be taken as its child. An id listed twice gets true once and false
  // after that.
  for (const FirefoxRoot& root : roots) first.push_back(walk.claim(root.id));
  FirefoxFolders out;
  for (size_t i = 0; i < roots.size() && !budget.exhausted(); ++i) {
    if (!first[i]) {
      walk.count_repeated();
      continue;
    }
    std::vector<Bookmark> children = walk.children_of(roots[i].id, 0);
    if (!children.empty())
      out.roots.push_back(bookmarks::new_bookmark_folder(std::move(roots[i].title), std::move(children), added_ms));
  }
  out.repeated = walk.repeated();
  return out;
}

Result<FirefoxFolders> read_firefox_bookmarks(const std::filesystem::path& folder, uint64_t added_ms,
                                              NodeBudget& budget) {
  // Declared before the database handle and so destroyed after it: the copy outlasts the
  // connection that reads it.
  Result<ImportTempCopy> copy = copy_db_to_temp(folder / "places.sqlite");
  if (!copy) return copy.error();
  Result<SqliteHandle> db = open_copy(*copy);
  if (!db) return db.error();
  Result<std::vector<FirefoxBookmarkRow>> rows = read_rows(db->get());
  if (!rows) return rows.error();
  Result<std::vector<FirefoxRoot>> roots = read_roots(db->get());
  if (!roots) return roots.error();
  return build_firefox_folders(std::move(*roots), *rows, added_ms, budget);
}

}  // namespace orvel::imports
