/*
 * Copies the browser's history database to a private folder, runs one engine-specific query on the
 * copy and turns the result into HistoryRow values with Unix millisecond times. Both queries
 * select the same four columns in the same order, so one converter serves either engine. Only the
 * steps before the first row can fail the call; after that, the rows gathered are returned.
 */
#include "core/import/import_history.h"

#include <sqlite3.h>

#include "core/history/sqlite_statement.h"
#include "core/import/import_result.h"
#include "core/import/temp_copy.h"

namespace orvel::imports {
namespace {

// The column order is a contract with convert_row, which reads by index; parameter 1 is the row
// limit.
constexpr std::string_view kFirefoxHistory =
    "SELECT url, COALESCE(title, ''), visit_count, last_visit_date FROM moz_places\n"
    "         WHERE last_visit_date IS NOT NULL AND hidden = 0 AND url LIKE 'http%'\n"
    "         ORDER BY last_visit_date DESC LIMIT ?1";
constexpr std::string_view kChromiumHistory =
    "SELECT url, title, visit_count, last_visit_time FROM urls\n"
    "         WHERE hidden = 0 ORDER BY last_visit_time DESC LIMIT ?1";

std::optional<history::HistoryRow> convert_row(const history::Statement& statement, ImportEngine engine) {
  Result<std::string> url = statement.text(0);
  Result<std::int64_t> visits = statement.integer(2);
  Result<std::int64_t> visited = statement.integer(3);
  if (!url || !visits || !visited) return std::nullopt;
  std::string title;
  if (sqlite3_column_type(statement.get(), 1) != SQLITE_NULL) {
    Result<std::string> text = statement.text(1);
    if (!text) return std::nullopt;
    title = std::move(*text);
  }
  // Both engines store microseconds, but Chromium counts them from 1601: 13,350,000,000,000,000 /
  // 1000 - 11,644,473,600,000 gives 1,705,526,400,000 ms.
  const int64_t ms = engine == ImportEngine::Firefox ? *visited / 1000 : *visited / 1000 - kChromiumEpochOffsetMs;
  return history::HistoryRow{std::move(*url), std::move(title), *visits, ms};
}

}  // namespace

Result<ImportedHistory> read_import_history(ImportEngine engine, const std::filesystem::path& folder) {
  const bool firefox = engine == ImportEngine::Firefox;
  // Declared before the connection and the statement, so it is destroyed after them and the folder
  // outlives their use of it.
  Result<ImportTempCopy> copy = copy_db_to_temp(folder / (firefox ? "places.sqlite" : "History"));
  if (!copy) return copy.error();
  Result<SqliteHandle> db = open_copy(*copy);
  if (!db) return db.error();
  Result<history::Statement> statement =
      history::Statement::prepare(db->get(), firefox ? kFirefoxHistory : kChromiumHistory);
  if (!statement) return statement.error();
  if (Status bound = statement->bind(1, kMaxHistoryRows); !bound) return bound.error();
  ImportedHistory out;
  int64_t stepped = 0;
  for (;;) {
    Result<bool> row = statement->step();
    if (!row || !*row) break;
    // Counted before conversion: skipped rows also use up the query's limit, so rows.size() could
    // not tell whether it was reached.
    ++stepped;
    if (auto converted = convert_row(*statement, engine)) out.rows.push_back(std::move(*converted));
  }
  out.at_limit = stepped >= kMaxHistoryRows;
  return out;
}

}  // namespace orvel::imports
