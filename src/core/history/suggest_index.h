#pragma once

// A copy of the `urls` table kept beside the in-memory database for the
// address bar: each row's address and title with ASCII letters lowered,
// its counts and its rowid. It answers the history-suggestion statement
// (containment in address or title, ordered by a prefix group and visits
// weighed by age) without SQLite's scan of every row and LIKE on each, in
// exactly the statement's rows and order, or says it cannot.
//
// SQLite's update hook lists the rows that change; before each answer the
// copy reads those rows again. When the hook's count disagrees with the
// connection's count of changes (a change the hook does not see), the copy
// is read again whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/history/sqlite_connection.h"

namespace orvel::history {

// The history-suggestion statement's parameters as plain texts.
struct SuggestQuery {
  std::string_view text;       // contained in the address or the title
  std::string_view after_www;  // the text without its leading "www."
  int64_t now_ms = 0;          // in whole seconds, as the statement counts
  std::size_t limit = 0;
};

// Whether LIKE reads the text as its bytes: well-formed UTF-8 without the
// two characters it reads as U+FFFD.
bool reads_as_bytes(std::string_view text);

class SuggestIndex {
 public:
  SuggestIndex() = default;
  // The update hook points here.
  SuggestIndex(const SuggestIndex&) = delete;
  SuggestIndex& operator=(const SuggestIndex&) = delete;

  // The rowids of the statement's rows in its order, or nothing when the
  // copy cannot stand in for it: a text or a row that LIKE reads otherwise
  // than bytes (not UTF-8, a non-character, a NUL, a pattern beyond
  // SQLite's limit, a column of another type) or a failed read.
  std::optional<std::vector<int64_t>> rank(Connection& conn, const SuggestQuery& query);

 private:
  struct Entry {
    int64_t rowid = 0;
    int64_t visit_count = 0;
    int64_t last_visit = 0;
    std::string text;  // address, a NUL, title; ASCII letters lowered
    uint32_t url_size = 0;
    uint32_t scheme_end = 0;       // where the first "://" of the address begins
    bool more_separators = false;  // "://" comes again later in the address
    bool irregular = false;
  };

  static Entry entry_of(sqlite3_stmt* row, int first, int64_t rowid);
  static void on_update(void* self, int op, const char* db, const char* table, long long rowid);

  bool sync(Connection& conn);
  bool rebuild(Connection& conn);
  bool refresh(Connection& conn, int64_t rowid);
  void put(Entry entry);
  void erase(int64_t rowid);

  std::vector<Entry> entries_;
  std::unordered_map<int64_t, std::size_t> slots_;  // rowid → index in entries_
  std::size_t irregular_ = 0;

  bool built_ = false;
  long long changes_seen_ = 0;  // the connection's change count at the last sync
  long long hooked_ = 0;        // changes the hook reported since
  bool overflowed_ = false;     // more rows changed than the list keeps
  std::vector<int64_t> changed_;
};

}  // namespace orvel::history
