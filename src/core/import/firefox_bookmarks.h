#pragma once

// Bookmarks of a Firefox profile, read from a private copy of its
// places.sqlite: the toolbar, menu, unfiled and mobile roots with their
// trees; tags and anything outside the four roots stay behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmarks.h"
#include "core/import/import_budget.h"
#include "core/result.h"

namespace orvel::imports {

// Folders nested deeper than this come without their children.
inline constexpr int kFirefoxFolderDepth = 32;

struct FirefoxBookmarkRow {
  int64_t id = 0;
  int64_t kind = 0;  // 1 bookmark, 2 folder, anything else ignored
  int64_t parent = 0;
  std::string title;
  std::optional<std::string> url;
};

struct FirefoxRoot {
  int64_t id = 0;
  std::string title;
};

// The place of a top-level title among the imported roots: bar, menu,
// other, mobile; any other title after them.
bool compare_root_order(std::string_view a, std::string_view b);

// The roots in root order, each a folder of its children (empty roots are
// left out), and how many folders were left out as met again.
struct FirefoxFolders {
  std::vector<bookmarks::Bookmark> roots;
  size_t repeated = 0;
};

// Every row is read at most once: a folder whose children were taken
// already (its id repeated, or the folder inside itself) is left out and
// counted, and the walk stops when the budget runs out. Separators, other
// kinds and addresses not worth importing give nothing. `rows` are kept in
// their order within each parent.
FirefoxFolders build_firefox_folders(std::vector<FirefoxRoot> roots, std::span<const FirefoxBookmarkRow> rows,
                                     uint64_t added_ms, NodeBudget& budget);

Result<FirefoxFolders> read_firefox_bookmarks(const std::filesystem::path& folder, uint64_t added_ms,
                                              NodeBudget& budget);

}  // namespace orvel::imports
