/*
 * Gives the address bar its completion candidates and suggestion rows from the history. Both entry
 * points first ask the store's suggestion index for row ids and load those rows by id. When the
 * index gives no answer, or the rows cannot be loaded, the matching SQL statement runs instead, so
 * the two ways must be given equivalent inputs. The index is created on first use and stays in the
 * store.
 */
#include "core/history/history_suggest.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/history/history_statements.h"

namespace orvel::history {
namespace {

constexpr double kDayMs = 86'400'000.0;

// Expects the address, visit count and last visit in columns 0 to 2; a null or another type in one
// of them is an error, which ends the caller's whole read.
Result<CompletionCandidate> read_candidate(const Statement& row, int64_t now_ms) {
  Result<std::string> url = row.text(0);
  if (!url) return url.error();
  Result<int64_t> visits = row.integer(1);
  if (!visits) return visits.error();
  Result<int64_t> last = row.integer(2);
  if (!last) return last.error();
  return CompletionCandidate{std::move(*url), completion_score(*visits, *last, now_ms)};
}

// The statement counts "now" in whole seconds.
int64_t whole_seconds(int64_t now_ms) {
  // Integer division drops the milliseconds: 5999 becomes 5000. Both suggestion paths use this
  // value, so they measure age from the same moment.
  return now_ms / 1000 * 1000;
}

std::string_view without_leading_www(std::string_view text) {
  while (text.starts_with("www.")) text.remove_prefix(4);
  return text;
}

}  // namespace

double completion_score(int64_t visit_count, int64_t last_visit, int64_t now_ms) {
  // Converting before subtracting avoids integer overflow for extreme times. The clamp at 0 keeps
  // the divisor below at 1 or more. Ten visits score 5 when the last was 7 days ago (10 / 2) and
  // 2.5 after 21 days (10 / 4).
  const double days = std::max((static_cast<double>(now_ms) - static_cast<double>(last_visit)) / kDayMs, 0.0);
  return static_cast<double>(visit_count) / (days / 7 + 1);
}

Result<std::vector<CompletionCandidate>> completion_statement_candidates(HistoryStore& store, std::string_view rest,
                                                                         int64_t now_ms) {
  const std::string escaped = escape_like(rest);
  Result<CachedStatement> query = store.conn.prepare_cached(sql::kPrefixCandidates);
  if (!query) return query.error();
  // Valid only while `query` lives; every return from here on resets the statement and puts it
  // back in the cache.
  Statement& statement = **query;
  ORVEL_TRY(statement.bind(1, fmt::format("https://{}%", escaped)));
  ORVEL_TRY(statement.bind(2, fmt::format("http://{}%", escaped)));
  ORVEL_TRY(statement.bind(3, fmt::format("https://www.{}%", escaped)));
  ORVEL_TRY(statement.bind(4, fmt::format("http://www.{}%", escaped)));
  ORVEL_TRY(statement.bind(5, kCompletionRows));
  std::vector<CompletionCandidate> out;
  for (;;) {
    Result<bool> ready = statement.step();
    if (!ready) return ready.error();
    if (!*ready) return out;
    Result<CompletionCandidate> candidate = read_candidate(statement, now_ms);
    if (!candidate) return candidate.error();
    out.push_back(std::move(*candidate));
  }
}

Result<std::vector<CompletionCandidate>> completion_candidates(HistoryStore& store, std::string_view rest,
                                                               int64_t now_ms) {
  if (!store.suggest_index) store.suggest_index = std::make_unique<SuggestIndex>();
  // An empty optional means the index does not answer; an empty list is still an answer and goes
  // on to the row lookup.
  if (std::optional<std::vector<int64_t>> rowids =
          store.suggest_index->prefix_candidates(store.conn, rest, static_cast<std::size_t>(kCompletionRows))) {
    // A failed lookup is not reported: control falls through to the statement, whose result the
    // caller gets.
    if (Result<std::vector<HistoryRow>> rows = history_rows_by_id(store, *rowids); rows.ok()) {
      std::vector<CompletionCandidate> out;
      out.reserve(rows->size());
      for (HistoryRow& row : *rows)
        out.push_back({std::move(row.url), completion_score(row.visit_count, row.last_visit, now_ms)});
      return out;
    }
  }
  return completion_statement_candidates(store, rest, now_ms);
}

Result<std::vector<HistoryRow>> suggestion_statement_rows(HistoryStore& store, std::string_view trimmed_text,
                                                          int64_t now_ms) {
  const std::string e1 = escape_like(trimmed_text);
  const std::string e2 = escape_like(without_leading_www(trimmed_text));
  Result<CachedStatement> query = store.conn.prepare_cached(sql::kSuggestions);
  if (!query) return query.error();
  Statement& statement = **query;
  ORVEL_TRY(statement.bind(1, fmt::format("%{}%", e1)));
  ORVEL_TRY(statement.bind(2, fmt::format("%://{}%", e2)));
  ORVEL_TRY(statement.bind(3, fmt::format("%://www.{}%", e1)));
  ORVEL_TRY(statement.bind(4, kSuggestionRows));
  ORVEL_TRY(statement.bind(5, whole_seconds(now_ms)));
  return history_row_of(statement);
}

Result<std::vector<HistoryRow>> history_suggestion_rows(HistoryStore& store, std::string_view trimmed_text,
                                                        int64_t now_ms) {
  if (!store.suggest_index) store.suggest_index = std::make_unique<SuggestIndex>();
  const SuggestQuery query{trimmed_text, without_leading_www(trimmed_text), whole_seconds(now_ms),
                           static_cast<std::size_t>(kSuggestionRows)};
  if (std::optional<std::vector<int64_t>> rowids = store.suggest_index->rank(store.conn, query))
    if (Result<std::vector<HistoryRow>> rows = history_rows_by_id(store, *rowids); rows.ok()) return rows;
  return suggestion_statement_rows(store, trimmed_text, now_ms);
}

}  // namespace orvel::history
