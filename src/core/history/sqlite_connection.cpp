/*
 * Owns a SQLite handle and lends out prepared statements, which return to the connection's cache
 * when the borrower drops them.
 */
#include "core/history/sqlite_connection.h"

#include <sqlite3.h>

#include <string>

namespace orvel::history {

void Connection::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

Result<Connection> Connection::open(const std::string& filename) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(filename.c_str(), &db, flags, nullptr);
  // Takes ownership before the check, because SQLite usually hands back a handle even when opening
  // fails, and that one must be closed too.
  Connection conn(db);
  if (rc != SQLITE_OK) return fail(sqlite_error(db, rc));
  return conn;
}

Status Connection::execute_batch(std::string_view sql) {
  // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
  const std::string text(sql);
  const int rc = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(sqlite_error(db_.get(), rc));
  return {};
}

Result<CachedStatement> Connection::prepare_cached(std::string_view sql) {
  // Taking removes the entry, so a nested use of the same SQL prepares a second statement.
  std::optional<Statement> kept = cache_->take(sql);
  if (!kept) {
    Result<Statement> prepared = Statement::prepare(db_.get(), sql);
    if (!prepared) return prepared.error();
    kept.emplace(std::move(*prepared));
  }
  return CachedStatement(*cache_, std::string(sql), std::move(*kept));
}

bool Connection::in_transaction() const {
  return sqlite3_get_autocommit(db_.get()) == 0;
}

long long Connection::changes() const {
  return sqlite3_changes64(db_.get());
}

}  // namespace orvel::history
