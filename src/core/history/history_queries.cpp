/*
 * Records, lists and deletes history rows through cached statements on the store's in-memory
 * database. Changes reach the disk only by way of the dirty flag, which a later flush acts on. A
 * search tries the suggestion index first and falls back to the page statement, so both have to
 * give the same rows in the same order.
 */
#include "core/history/history_queries.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/history/history_statements.h"
#include "core/text/utf8.h"

namespace orvel::history {

Status record_visit(HistoryStore& store, std::string_view url, std::string_view title, int64_t time_ms) {
  if (!is_recordable_url(url)) return {};
  Result<CachedStatement> visit = store.conn.prepare_cached(sql::kVisit);
  if (!visit) return visit.error();
  ORVEL_TRY((*visit)->bind(1, url));
  ORVEL_TRY((*visit)->bind(2, title));
  ORVEL_TRY((*visit)->bind(3, time_ms));
  ORVEL_TRY((*visit)->run());
  // Set only after the statement has run; a failed visit returns earlier and leaves the flag
  // alone.
  store.dirty = true;
  return {};
}

Status update_history_title(HistoryStore& store, std::string_view url, std::string_view title) {
  if (title.empty()) return {};
  Result<CachedStatement> update = store.conn.prepare_cached(sql::kTitle);
  if (!update) return update.error();
  ORVEL_TRY((*update)->bind(1, url));
  ORVEL_TRY((*update)->bind(2, title));
  ORVEL_TRY((*update)->run());
  // An address without a row matches nothing, and the store then needs no flush for it.
  if (store.conn.changes() > 0) store.dirty = true;
  return {};
}

Result<std::vector<HistoryRow>> page_statement_rows(HistoryStore& store, std::string_view trimmed_text,
                                                    uint64_t offset) {
  // The text "50%" becomes the pattern "%50\%%", and an empty text becomes "%%", which matches
  // every row.
  const std::string pattern = fmt::format("%{}%", escape_like(trimmed_text));
  Result<CachedStatement> page = store.conn.prepare_cached(sql::kPage);
  if (!page) return page.error();
  ORVEL_TRY((*page)->bind(1, pattern));
  ORVEL_TRY((*page)->bind(2, static_cast<int64_t>(kHistoryPageRows)));
  // SQLite's offsets are signed; one beyond them skips every row anyway.
  ORVEL_TRY((*page)->bind(3, static_cast<int64_t>(std::min<uint64_t>(offset, INT64_MAX))));
  return history_row_of(**page);
}

Result<std::vector<HistoryRow>> history_page(HistoryStore& store, std::string_view text, uint64_t offset) {
  const std::string_view trimmed = text::trim_unicode_space(text);
  // Listing every row, the statement walks the last_visit index and stops
  // after the page: the index would not be faster.
  if (trimmed.empty()) return page_statement_rows(store, trimmed, offset);
  if (!store.suggest_index) store.suggest_index = std::make_unique<SuggestIndex>();
  // Two things lead on to the statement below: an index that gives no answer, and row ids that
  // cannot all be read back. An empty list of ids is an answer too and returns an empty page.
  if (std::optional<std::vector<int64_t>> rowids =
          store.suggest_index->page(store.conn, trimmed, offset, kHistoryPageRows))
    if (Result<std::vector<HistoryRow>> rows = history_rows_by_id(store, *rowids); rows.ok()) return rows;
  return page_statement_rows(store, trimmed, offset);
}

std::optional<std::vector<HistoryRow>> query_history_page(std::string_view text, uint64_t offset, HistoryStore& store) {
  Result<std::vector<HistoryRow>> rows = history_page(store, text, offset);
  if (!rows) return std::nullopt;
  return std::move(*rows);
}

std::optional<std::vector<HistoryRow>> first_history_page(HistoryStore& store) {
  return query_history_page("", 0, store);
}

Status delete_history_url(HistoryStore& store, std::string_view url) {
  Result<CachedStatement> remove = store.conn.prepare_cached(sql::kDelete);
  if (!remove) return remove.error();
  ORVEL_TRY((*remove)->bind(1, url));
  ORVEL_TRY((*remove)->run());
  // Set even when the address had no row, which costs at most a needless flush.
  store.dirty = true;
  return {};
}

Status clear_history_since(HistoryStore& store, int64_t since_ms) {
  store.dirty = true;
  Result<CachedStatement> clear = store.conn.prepare_cached(sql::kClear);
  if (!clear) return clear.error();
  ORVEL_TRY((*clear)->bind(1, since_ms));
  return (*clear)->run();
}

}  // namespace orvel::history
