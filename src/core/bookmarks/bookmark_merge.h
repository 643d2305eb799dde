#pragma once

// Bringing bookmarks imported from another browser into a profile's tree.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmarks.h"

namespace orvel::bookmarks {

// The title of the bar folder of an imported tree: its contents land at the
// top level.
inline constexpr std::string_view kImportedBarFolder = "Thanh dấu trang";

// Removes every top-level folder titled exactly `title` (an earlier import
// from the same source), keeping the order of the rest.
void drop_import_folders(Bookmarks& store, std::string_view title);

// Merges imported top-level nodes into the tree: each folder joins the
// first folder of its title at its level (made at `added_ms` when there is
// none, and dropped again when nothing landed in it), each bookmark whose
// address is not in the tree yet is appended (addresses compared trimmed,
// without trailing "/", whatever the case). New nodes are numbered.
struct MergeCounts {
  uint64_t added = 0;
  // Left out because their address was in the tree already (or came
  // earlier in the same import).
  uint64_t present = 0;
};
MergeCounts merge_imported_bookmarks(Bookmarks& store, std::vector<Bookmark> imported, uint64_t added_ms);

}  // namespace orvel::bookmarks
