#pragma once

// An explicit transaction: begun deferred, and rolled back when it goes
// while the connection is still inside it (a failed step or commit), so
// that nothing of it stays.

#include <utility>

#include "core/history/sqlite_connection.h"
#include "core/result.h"

namespace orvel::history {

class Transaction {
 public:
  // "BEGIN DEFERRED".
  static Result<Transaction> begin(Connection& conn);

  Transaction(Transaction&& other) noexcept : conn_(std::exchange(other.conn_, nullptr)) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  Status commit();

 private:
  explicit Transaction(Connection& conn) : conn_(&conn) {}

  Connection* conn_;
};

}  // namespace orvel::history
