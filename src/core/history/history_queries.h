#pragma once

// The statements on a profile's `urls` table: visits and titles, the
// history page's lists and deletions, an import's rows and the new-tab
// page's top sites. Operations that change the table set the store's
// `dirty` flag; every failure is SQLite's error as a value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/history_store.h"
#include "core/history/sqlite_statement.h"
#include "core/json/value.h"
#include "core/result.h"

namespace orvel::history {

struct HistoryRow {
  std::string url;
  std::string title;
  int64_t visit_count = 0;
  int64_t last_visit = 0;  // ms since the Unix epoch

  bool operator==(const HistoryRow&) const = default;
};

inline constexpr std::size_t kHistoryPageRows = 100;
inline constexpr std::size_t kTopSites = 10;
// Addresses of this many bytes or more are not kept.
inline constexpr std::size_t kLongestAddress = 4096;

// `text` as a literal inside a LIKE pattern whose escape character is the
// backslash: "\" doubled, then "%" and "_" escaped.
std::string escape_like(std::string_view text);

// Whether an address goes into the history: "http://" or "https://" exactly
// (an upper-case scheme does not count), not the browser's own origin, and
// shorter than kLongestAddress.
bool is_recordable_url(std::string_view url);

// url, title, visit_count, last_visit of the ready row, in this order.
Result<HistoryRow> read_history_row(const Statement& statement);
// Every row the statement gives; the first column error ends the list.
Result<std::vector<HistoryRow>> history_row_of(Statement& statement);

// The rows of the given rowids, in that order; an error when one is gone.
Result<std::vector<HistoryRow>> history_rows_by_id(HistoryStore& store, std::span<const int64_t> rowids);

// {"url", "title", "visitCount", "lastVisit"}: a row as the pages get it.
json::Value history_row_json(const HistoryRow& row);

// One visit at `time_ms`: a new address counts 1, a known one one more,
// its time replaced and its title only by a non-empty one. An address that
// is not recordable changes nothing and succeeds.
Status record_visit(HistoryStore& store, std::string_view url, std::string_view title, int64_t time_ms);

// The address's title, when `title` is not empty; dirty only when a row
// changed.
Status update_history_title(HistoryStore& store, std::string_view url, std::string_view title);

// At most 100 rows from `offset` on, newest first (rows visited at the
// same time by rowid), whose address or title contains the trimmed text
// (ASCII letters in either case; "%" and "_" literally). An empty text
// lists everything. The store's suggestion index answers a search where it
// can stand in for the page statement exactly; the statement answers the
// rest, and every list.
Result<std::vector<HistoryRow>> history_page(HistoryStore& store, std::string_view text, uint64_t offset);
// The page statement itself, run by SQLite, for a text already trimmed.
Result<std::vector<HistoryRow>> page_statement_rows(HistoryStore& store, std::string_view trimmed_text,
                                                    uint64_t offset);
// The same, with an error as nothing (the pages then show no rows).
std::optional<std::vector<HistoryRow>> query_history_page(std::string_view text, uint64_t offset, HistoryStore& store);
std::optional<std::vector<HistoryRow>> first_history_page(HistoryStore& store);

Status delete_history_url(HistoryStore& store, std::string_view url);

// Deletes every row last visited at or after `since_ms`. The store is
// marked dirty before the statement runs, so also when it fails.
Status clear_history_since(HistoryStore& store, int64_t since_ms);

// Stores another browser's rows in one transaction; a failing row undoes
// them all. A known address keeps the larger count and the later visit and
// takes the imported title only when its own is empty; a count below 1
// counts 1; addresses that are not recordable are skipped. The number of
// rows written.
Result<std::size_t> import_history_rows(HistoryStore& store, std::span<const HistoryRow> rows);

// The new-tab page's shortcuts: of the 200 most visited web addresses, the
// first of each host ("www." aside), at most 10. Nothing on error.
std::optional<std::vector<HistoryRow>> top_sites(HistoryStore& store);

}  // namespace orvel::history
