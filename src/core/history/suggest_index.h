#pragma once

// A copy of the `urls` table kept beside the in-memory database for the
// address bar: each row's address and title with ASCII letters lowered,
// its counts and its rowid. It answers the history-suggestion statement
// (containment in address or title, ordered by a prefix group and visits
// weighed by age) without SQLite's scan of every row and LIKE on each, in
// exactly the statement's rows and order, or says it cannot; and the
// completion's prefix statement without sorting every row a short prefix
// finds.
//
// SQLite's update hook lists the rows that change; before each answer the
// copy reads those rows again. When the hook's count disagrees with the
// connection's count of changes (a change the hook does not see), the copy
// is read again whole.
//
// A store opened from its image starts the copy on a thread of its own
// from those bytes; changes made meanwhile are noted as ever, and the first
// answer takes the finished copy over (waiting for it if need be) and reads
// only the rows that changed since.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/history/lead.h"
#include "core/history/sqlite_connection.h"
#include "core/history/substring_search.h"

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

// The byte length of a LIKE pattern made of the escaped text and `wrapping`
// bytes around it: a pattern longer than SQLite's limit fails its
// statement.
std::size_t like_pattern_size(std::string_view text, std::size_t wrapping);

class SuggestIndex {
 public:
  SuggestIndex();
  // The update hook points here.
  SuggestIndex(const SuggestIndex&) = delete;
  SuggestIndex& operator=(const SuggestIndex&) = delete;
  ~SuggestIndex();

  // Starts reading the table on a thread of its own from `image`, the
  // bytes `conn`'s database was just loaded from, unchanged since; from
  // now on the changes made through `conn` are noted. False when no thread
  // could be made: the first answer reads the table itself.
  bool build_from(Connection& conn, std::string image);
  // Whether a copy started by `build_from` is still being read.
  bool building() const;

  // The rowids of the statement's rows in its order, or nothing when the
  // copy cannot stand in for it: a text or a row that LIKE reads otherwise
  // than bytes (not UTF-8, a non-character, a NUL, a pattern beyond
  // SQLite's limit, a column of another type) or a failed read.
  std::optional<std::vector<int64_t>> rank(Connection& conn, const SuggestQuery& query);

  // The rowids of the prefix-candidate statement's rows: addresses that
  // begin with "https://", "http://", "https://www." or "http://www." and
  // then `rest` (letters in either case), most visits first, then the
  // latest visit, then by rowid, at most `limit`. Nothing when the copy
  // cannot stand in for the statement, as for `rank`.
  std::optional<std::vector<int64_t>> prefix_candidates(Connection& conn, std::string_view rest, std::size_t limit);

 private:
  // One row. Its texts lie in the arena: the address, a NUL, the title and
  // a NUL, ASCII letters lowered, each cut at its first NUL as LIKE reads
  // it. A row that changes gets a new entry at the end and leaves its old
  // one dead until the next compaction, so entries stay in arena order and
  // a scan reads memory front to back.
  struct Entry {
    int64_t rowid = 0;
    int64_t visit_count = 0;
    int64_t last_visit = 0;
    std::size_t offset = 0;  // of the address in the arena
    uint32_t url_size = 0;
    uint32_t title_size = 0;
    uint32_t scheme_end = 0;  // where the first "://" of the address begins
    // The first 16 bytes of the address from there, NULs after its end, so
    // that most rows are ranked without reading the arena.
    Lead lead{};
    bool more_separators = false;  // "://" comes again later in the address
    bool web = false;              // the address begins "http://" or "https://"
    bool irregular = false;        // LIKE would read it otherwise than bytes
    bool dead = false;
  };

  struct Build;

  static void on_update(void* self, int op, const char* db, const char* table, long long rowid);

  bool sync(Connection& conn);
  bool rebuild(Connection& conn);
  // Every row of `conn`'s table into the cleared copy.
  bool read_rows(Connection& conn);
  // The copy read by `build_from`, once it is done; false when it failed.
  bool take_build();
  bool refresh(Connection& conn, int64_t rowid);

  // The row in the statement's current result, with url, title,
  // visit_count and last_visit from column `first` on.
  void put(sqlite3_stmt* row, int first, int64_t rowid);
  void erase(int64_t rowid);
  void compact();
  void clear();

  std::string_view url(const Entry& e) const { return {arena_.data() + e.offset, e.url_size}; }
  // Where the next entry begins.
  static std::size_t end_of(const Entry& e) { return e.offset + e.url_size + 1 + e.title_size + 1; }

  std::string arena_;
  // How often each byte occurs in the arena (dead entries included): a
  // search looks for the needle's rarest bytes.
  ByteCounts byte_counts_{};
  std::vector<Entry> entries_;
  std::unordered_map<int64_t, std::size_t> slots_;  // rowid → index of its live entry
  std::size_t irregular_ = 0;                       // live entries
  std::size_t dead_ = 0;

  bool built_ = false;
  long long changes_seen_ = 0;  // the connection's change count at the last sync
  long long hooked_ = 0;        // changes the hook reported since
  bool overflowed_ = false;     // more rows changed than the list keeps
  std::vector<int64_t> changed_;
  // The copy being read on its own thread; declared last, so its thread is
  // joined before anything else goes.
  std::unique_ptr<Build> build_;
};

}  // namespace orvel::history
