#pragma once

// The history of another browser's profile, read from a private copy of
// its database: the newest 20,000 visited pages, newest first.

#include <filesystem>
#include <vector>

#include "core/history/history_queries.h"
#include "core/import/import_sources.h"
#include "core/result.h"

namespace orvel::imports {

// Milliseconds from 1601-01-01, where the Chromium family counts from, to
// the Unix epoch.
inline constexpr int64_t kChromiumEpochOffsetMs = 11'644'473'600'000;

struct ImportedHistory {
  std::vector<history::HistoryRow> rows;
  // The statement gave all the rows it may: older pages may be left behind.
  bool at_limit = false;
};

// From `History` (Chromium family) or `places.sqlite` (Firefox) in the
// profile folder. Rows that do not convert are skipped; a failure while
// stepping keeps the rows read so far.
Result<ImportedHistory> read_import_history(ImportEngine engine, const std::filesystem::path& folder);

}  // namespace orvel::imports
