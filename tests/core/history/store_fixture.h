/*
 * Opens a store for a test and reads its rows back, throwing when a step fails, since gtest's
 * ASSERT macros need a function that returns void.
 */
#pragma once

// A history store over a profile folder of a test, and what its table holds.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/history/history_queries.h"
#include "core/history/history_store.h"

namespace orvel::history::testing {

// Throwing also lets a fixture open its store in a member initializer.
inline HistoryStore open_store(const std::filesystem::path& folder) {
  Result<HistoryStore> store = open_history(folder);
  if (!store) throw std::runtime_error(fmt::format("history did not open: {}", store.message()));
  return std::move(*store);
}

// Every row, by address.
inline std::vector<HistoryRow> all_rows(HistoryStore& store) {
  // The fixed order lets a seeded random index pick the same row on each run.
  Result<CachedStatement> query =
      store.conn.prepare_cached("SELECT url, title, visit_count, last_visit FROM urls ORDER BY url");
  if (!query) throw std::runtime_error(query.message());
  Result<std::vector<HistoryRow>> rows = history_row_of(**query);
  if (!rows) throw std::runtime_error(rows.message());
  return std::move(*rows);
}

// Keeps the order of the rows, which tests compare.
inline std::vector<std::string> urls_of(const std::vector<HistoryRow>& rows) {
  std::vector<std::string> out;
  for (const HistoryRow& row : rows) out.push_back(row.url);
  return out;
}

}  // namespace orvel::history::testing
