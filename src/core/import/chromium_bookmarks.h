#pragma once

// Bookmarks of a Chromium-family profile: its `AccountBookmarks` and
// `Bookmarks` JSON files, read as text (they are rewritten whole, never
// locked).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/bookmarks/bookmarks.h"
#include "core/import/import_budget.h"
#include "core/json/value.h"
#include "core/result.h"

namespace orvel::imports {

// One node of the file's tree; none for anything but a folder or an
// importable bookmark, and none once the budget is spent (a folder keeps
// the children taken before). Depth is bounded by the JSON reader's
// nesting limit.
std::optional<bookmarks::Bookmark> chromium_node_to_bookmark(const json::Value& value, uint64_t added_ms,
                                                             NodeBudget& budget);

// What the two files gave: the merged top-level folders when at least one
// file was read, and the failure of every file that exists but was not
// read.
struct ChromiumBookmarks {
  std::optional<std::vector<bookmarks::Bookmark>> roots;
  std::vector<std::string> failures;
};

// Without roots there is one failure: the last file's, or "không tìm thấy
// tệp dấu trang" when neither file exists. Both files share the budget, the
// first read first.
ChromiumBookmarks read_chromium_bookmarks(const std::filesystem::path& folder, uint64_t added_ms, NodeBudget& budget);

}  // namespace orvel::imports
