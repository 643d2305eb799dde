#pragma once

// One SQLite connection, closed when it goes, with its statement cache.
// Opened read-write (creating the file), with URI names and without
// SQLite's own mutex: each connection is used by one thread only.

#include <memory>
#include <string>
#include <string_view>

#include "core/history/sqlite_statement.h"
#include "core/history/statement_cache.h"
#include "core/result.h"

namespace orvel::history {

class Connection {
 public:
  // ":memory:" opens a private in-memory database.
  static Result<Connection> open(const std::string& filename);

  sqlite3* handle() const { return db_.get(); }

  // Runs statements separated by ";", ignoring any rows.
  Status execute_batch(std::string_view sql);
  // The cached statement for `sql`, prepared on its first use.
  Result<CachedStatement> prepare_cached(std::string_view sql);
  // Whether a transaction is open (the connection is not in autocommit).
  bool in_transaction() const;
  // Rows inserted, updated or deleted by the last finished statement.
  long long changes() const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };

  explicit Connection(sqlite3* db) : db_(db) {}

  // Declared first, closed last: the cache's statements go before it.
  std::unique_ptr<sqlite3, Closer> db_;
  // On the heap, so the statements lent out keep their way back when the
  // connection moves.
  std::unique_ptr<StatementCache> cache_ = std::make_unique<StatementCache>();
};

}  // namespace orvel::history
