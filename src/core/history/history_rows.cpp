/*
 * Holds the helpers the history statements share: escaping search text, deciding which addresses
 * are kept, and turning result columns into rows. The readers pass on the first error and drop
 * what they had gathered, so a caller gets a whole list or none.
 */
#include <nlohmann/json.hpp>

#include "core/history/history_queries.h"
#include "core/tabs/security.h"

namespace orvel::history {

std::string escape_like(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // The text "a_b\" becomes "a\_b\\", so LIKE takes both marks literally.
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

bool is_recordable_url(std::string_view url) {
  const bool web = url.starts_with("http://") || url.starts_with("https://");
  // The length counts bytes: an address of 4095 passes, one of 4096 does not.
  return web && !tabs::is_internal_origin_url(url) && url.size() < kLongestAddress;
}

Result<HistoryRow> read_history_row(const Statement& statement) {
  HistoryRow row;
  // The column numbers follow the SELECT order, so a statement read here must list url, title,
  // visit_count and last_visit first.
  Result<std::string> url = statement.text(0);
  if (!url) return url.error();
  Result<std::string> title = statement.text(1);
  if (!title) return title.error();
  Result<int64_t> visits = statement.integer(2);
  if (!visits) return visits.error();
  Result<int64_t> last = statement.integer(3);
  if (!last) return last.error();
  return HistoryRow{std::move(*url), std::move(*title), *visits, *last};
}

Result<std::vector<HistoryRow>> history_row_of(Statement& statement) {
  std::vector<HistoryRow> rows;
  for (;;) {
    Result<bool> ready = statement.step();
    if (!ready) return ready.error();
    // No further row is the normal end; a statement without results gives an empty list.
    if (!*ready) return rows;
    Result<HistoryRow> row = read_history_row(statement);
    if (!row) return row.error();
    rows.push_back(std::move(*row));
  }
}

Result<std::vector<HistoryRow>> history_rows_by_id(HistoryStore& store, std::span<const int64_t> rowids) {
  std::vector<HistoryRow> rows;
  rows.reserve(rowids.size());
  for (const int64_t rowid : rowids) {
    Result<CachedStatement> one =
        store.conn.prepare_cached("SELECT url, title, visit_count, last_visit FROM urls WHERE rowid = ?1");
    if (!one) return one.error();
    ORVEL_TRY((*one)->bind(1, rowid));
    Result<bool> ready = (*one)->step();
    if (!ready) return ready.error();
    // One missing row fails the whole list, so history_page runs its statement instead of showing
    // a page with a gap.
    if (!*ready) return fail("chỉ mục lịch sử chỉ tới một dòng đã mất");
    Result<HistoryRow> row = read_history_row(**one);
    if (!row) return row.error();
    rows.push_back(std::move(*row));
  }
  return rows;
}

json::Value history_row_json(const HistoryRow& row) {
  return json::Value{
      {"url", row.url}, {"title", row.title}, {"visitCount", row.visit_count}, {"lastVisit", row.last_visit}};
}

}  // namespace orvel::history
