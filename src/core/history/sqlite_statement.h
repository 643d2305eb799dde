#pragma once

// A prepared SQLite statement as the history uses it: parameters bound by
// position (from 1), texts as text and numbers as 64-bit integers, columns
// read by index (from 0) while a row is ready.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvel::history {

// SQLite's text for the failure `code` on the connection: the connection's
// own message when it has one, else the code's general text.
std::string sqlite_error(sqlite3* db, int code);

class Statement {
 public:
  Statement() = default;
  static Result<Statement> prepare(sqlite3* db, std::string_view sql);

  Status bind(int index, std::string_view text);
  Status bind(int index, std::int64_t value);
  // One step: true when a row is ready, false when the statement is done.
  Result<bool> step();
  // Steps to the end, ignoring any rows.
  Status run();
  // Back to the start with every parameter unbound.
  void reset();

  // A column of the ready row, read only when it holds that type: a text
  // column as text, an integer column as integer. Anything else (null, a
  // number stored as text) is an error naming the column.
  Result<std::string> text(int column) const;
  Result<std::int64_t> integer(int column) const;

  sqlite3_stmt* get() const { return stmt_.get(); }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };

  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Status column_type_is(int column, int type, std::string_view wanted) const;

  sqlite3* db_ = nullptr;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace orvel::history
