/*
 * Reads the rows of one cached statement and keeps, in their order, the first row of each site
 * until kTopSites are kept; a failed prepare or read gives nothing, while no rows give an empty
 * list.
 */
#include <set>

#include "core/helpers/helpers.h"
#include "core/history/history_queries.h"
#include "core/history/history_statements.h"

namespace orvel::history {
namespace {

// The host a shortcut stands for: "www.example.vn" and "example.vn" are one.
std::optional<std::string> site_key(std::string_view url) {
  std::optional<std::string> host = url_host(url);
  if (!host) return std::nullopt;
  std::string_view key = *host;
  while (key.starts_with("www.")) key.remove_prefix(4);
  return std::string(key);
}

}  // namespace

std::optional<std::vector<HistoryRow>> top_sites(HistoryStore& store) {
  Result<CachedStatement> query = store.conn.prepare_cached(sql::kMostVisited);
  if (!query) return std::nullopt;
  Result<std::vector<HistoryRow>> rows = history_row_of(**query);
  if (!rows) return std::nullopt;
  std::vector<HistoryRow> kept;
  std::set<std::string> seen;
  for (HistoryRow& row : *rows) {
    std::optional<std::string> key = site_key(row.url);
    // Rows without a host are skipped, and insert reports false for a site already seen, so its
    // later rows are dropped.
    if (!key || !seen.insert(std::move(*key)).second) continue;
    kept.push_back(std::move(row));
    if (kept.size() == kTopSites) break;
  }
  return kept;
}

}  // namespace orvel::history
