/*
 * Writes a batch of rows through one cached statement inside one transaction, and marks the store
 * dirty only after the commit, so a failed import leaves the flag as it was.
 */
#include <algorithm>

#include "core/history/history_queries.h"
#include "core/history/history_statements.h"
#include "core/history/sqlite_transaction.h"

namespace orvel::history {
namespace {

Status import_row(CachedStatement& insert, const HistoryRow& row) {
  ORVEL_TRY(insert->bind(1, row.url));
  ORVEL_TRY(insert->bind(2, row.title));
  ORVEL_TRY(insert->bind(3, std::max<int64_t>(row.visit_count, 1)));
  ORVEL_TRY(insert->bind(4, row.last_visit));
  Status done = insert->run();
  // Reset whether the run worked or not: SQLite refuses new binds on a statement that has been
  // stepped and not reset.
  insert->reset();
  return done;
}

}  // namespace

Result<std::size_t> import_history_rows(HistoryStore& store, std::span<const HistoryRow> rows) {
  Result<Transaction> transaction = Transaction::begin(store.conn);
  if (!transaction) return transaction.error();
  std::size_t written = 0;
  {
    // The statement's scope ends before the commit below.
    Result<CachedStatement> insert = store.conn.prepare_cached(sql::kImport);
    if (!insert) return insert.error();
    for (const HistoryRow& row : rows) {
      if (!is_recordable_url(row.url)) continue;
      ORVEL_TRY(import_row(*insert, row));
      ++written;
    }
  }
  // Leaving with an error above rolls the transaction back.
  ORVEL_TRY(transaction->commit());
  store.dirty = true;
  return written;
}

}  // namespace orvel::history
