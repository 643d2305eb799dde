/*
 * Wraps one prepared statement and turns SQLite's result codes into results with a message. A
 * statement is bound, stepped, and read while a row is ready; reset makes it ready for new
 * parameters. Column reads check the stored type first, so SQLite's silent conversions do not take
 * place.
 */
#include "core/history/sqlite_statement.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>

namespace orvel::history {
namespace {

std::string_view type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "số nguyên";
    case SQLITE_FLOAT: return "số thực";
    case SQLITE_TEXT: return "văn bản";
    case SQLITE_BLOB: return "dữ liệu nhị phân";
    default: break;
  }
  return "null";
}

}  // namespace

std::string sqlite_error(sqlite3* db, int code) {
  // A code may come back without being recorded on the connection, whose message would then not
  // describe a failure; the code's general text is used instead.
  if (db != nullptr && sqlite3_errcode(db) != SQLITE_OK) return sqlite3_errmsg(db);
  return sqlite3_errstr(code);
}

void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  // The length is passed as an int; a larger one could turn negative, which SQLite takes as "read
  // up to the NUL".
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("câu lệnh quá dài");
  sqlite3_stmt* stmt = nullptr;
  // Compiles only the first statement in `sql`; the null last argument means that any text after
  // it is ignored.
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return fail(sqlite_error(db, rc));
  }
  return Statement(db, stmt);
}

Status Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so callers may pass temporaries.
  // A view with a null data pointer binds NULL, not an empty text.
  const int rc = sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return fail(sqlite_error(db_, rc));
  return {};
}

Status Statement::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_.get(), index, value);
  if (rc != SQLITE_OK) return fail(sqlite_error(db_, rc));
  return {};
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(sqlite_error(db_, rc));
}

Status Statement::run() {
  for (;;) {
    Result<bool> row = step();
    if (!row) return row.error();
    if (!*row) return {};
  }
}

void Statement::reset() {
  // The return value repeats the last step's failure, already reported there. Resetting keeps the
  // bindings, hence the separate clear.
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

Status Statement::column_type_is(int column, int type, std::string_view wanted) const {
  const int actual = sqlite3_column_type(stmt_.get(), column);
  if (actual == type) return {};
  const char* name = sqlite3_column_name(stmt_.get(), column);
  return fail(fmt::format("cột {} ({}) là {}, không phải {}", column, name ? name : "?", type_name(actual), wanted));
}

Result<std::string> Statement::text(int column) const {
  ORVEL_TRY(column_type_is(column, SQLITE_TEXT, "văn bản"));
  // The text is fetched before its size, so the size is that of the UTF-8 form; using it keeps any
  // NUL inside the text.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  return std::string(bytes ? bytes : "", static_cast<std::size_t>(size));
}

Result<std::int64_t> Statement::integer(int column) const {
  // Without this check SQLite would convert, giving 12 for the text "12" and 0 for null.
  ORVEL_TRY(column_type_is(column, SQLITE_INTEGER, "số nguyên"));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_.get(), column));
}

}  // namespace orvel::history
