#pragma once

// One import run over another browser's profile: its bookmarks and its
// history, each part on its own private copy, each failing on its own.
// Blocks for the whole run; meant for a worker thread.

#include <filesystem>

#include "core/import/import_budget.h"
#include "core/import/import_result.h"
#include "core/import/import_sources.h"

namespace orvel::imports {

// Never fails as a whole: a part that fails adds "Dấu trang: …" or
// "Lịch sử: …" to the errors and leaves its list out. The bookmarks take at
// most `node_budget` nodes; what was left out is told in the notes.
ImportResult run_import(ImportEngine engine, const std::filesystem::path& folder, bool bookmarks, bool history,
                        size_t node_budget = kMaxImportNodes);

}  // namespace orvel::imports
