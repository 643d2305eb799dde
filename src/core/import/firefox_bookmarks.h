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

// The node a row stands for at `depth` (the items right inside a root are
// at depth 0); none for separators, other kinds and addresses not worth
// importing. `rows` come in the order of their parent and position.
std::optional<bookmarks::Bookmark> firefox_node_to_bookmark(const FirefoxBookmarkRow& row,
                                                            std::span<const FirefoxBookmarkRow> rows, int depth,
                                                            uint64_t added_ms);

// The roots in root order, each a folder of its children; empty roots are
// left out.
std::vector<bookmarks::Bookmark> build_firefox_folders(std::vector<FirefoxRoot> roots,
                                                       std::span<const FirefoxBookmarkRow> rows, uint64_t added_ms);

Result<std::vector<bookmarks::Bookmark>> read_firefox_bookmarks(const std::filesystem::path& folder, uint64_t added_ms);

}  // namespace orvel::imports
