#include "core/history/sqlite_transaction.h"

namespace orvel::history {

Result<Transaction> Transaction::begin(Connection& conn) {
  ORVEL_TRY(conn.execute_batch("BEGIN DEFERRED"));
  return Transaction(conn);
}

Status Transaction::commit() {
  return conn_->execute_batch("COMMIT");
}

Transaction::~Transaction() {
  // The rollback's own failure changes nothing for the caller.
  if (conn_ != nullptr && conn_->in_transaction()) (void)conn_->execute_batch("ROLLBACK");
}

}  // namespace orvel::history
