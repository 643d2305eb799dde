#pragma once

// A copy of the `urls` table kept beside the in-memory database for the
// address bar: each row's address and title with ASCII letters lowered,
// its counts and its rowid. It answers the history-suggestion statement
// (containment in address or title, ordered by a prefix group and visits
// weighed by age) without SQLite's scan of every row and LIKE on each, in
// exactly the statement's rows and order, or says it cannot; the
// completion's prefix statement without sorting every row a short prefix
// finds; and the history page's search likewise without that scan.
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

#include "core/history/gram_blocks.h"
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

// How the index divides its work. A text that few blocks of rows may hold
// is searched for in those blocks; a common one is looked for in the rows
// best first, until no row left could make the list, or until
// `most_walked` rows were looked at in vain and the blocks are searched
// after all. Tests choose small figures to reach every way on few rows.
struct SuggestTuning {
  std::size_t rows_per_block = 256;
  std::size_t most_searched_blocks = 64;
  std::size_t most_walked = 4096;
  // Rows whose address begins with the text after "://", before the rows
  // of the leading group are looked for best first rather than all read.
  std::size_t most_leading = 2048;
  // Rows changed since the rows were put in order, before they are put in
  // order again: each answer looks at all of them.
  std::size_t most_unordered = 1024;
  // Dead entries, before the copy is made again without them (and at
  // least a quarter of the live ones).
  std::size_t most_dead = 1024;
};

class SuggestIndex {
 public:
  explicit SuggestIndex(SuggestTuning tuning = {});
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

  // The rowids of the history page statement's rows: addresses or titles
  // that contain `text` (letters in either case), the latest visit first,
  // then by rowid, from `offset` on, at most `limit`. Nothing when the copy
  // cannot stand in for the statement, as for `rank`.
  std::optional<std::vector<int64_t>> page(Connection& conn, std::string_view text, uint64_t offset, std::size_t limit);

  // Bytes held by the copy and its indexes.
  std::size_t size_in_bytes() const;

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
    bool odd = false;         // see `odd_`
    bool www_inside = false;  // the address or the title holds "www."
  };

  struct Build;
  struct Ranking;
  friend struct Ranking;
  struct Paging;
  friend struct Paging;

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
  // Puts the live rows in order: the ordered ones still live, merged with
  // the rows changed since.
  void make_order();
  std::size_t blocks_set(const std::vector<uint64_t>& blocks) const;
  // The entries of `by_address_` whose address from its first "://" on
  // begins with `prefix`.
  std::pair<std::size_t, std::size_t> beginning_with(std::string_view prefix) const;
  // An element of `by_address_`: an entry, and whether its texts hold
  // "www." (only those can hold a text that begins so).
  static constexpr uint32_t kWwwInside = uint32_t{1} << 31;
  const Entry& addressed(std::size_t at) const { return entries_[by_address_[at] & ~kWwwInside]; }
  std::string_view from_separator(uint32_t element) const {
    const Entry& e = entries_[element & ~kWwwInside];
    return url(e).substr(e.scheme_end);
  }

  // `found(key)` for each live entry of `blocks` whose texts hold `needle`,
  // of those `worth` gives a key for: a row `worth` turns down (its visit
  // would not make the list) costs no search. The search runs over the
  // arena and remembers its match, so every row before the match is known
  // to lack the text (a match cannot run past its row's closing NUL): a
  // rare text is found in one pass over the rows that may hold it.
  template <class Worth, class Found>
  void search_blocks(const std::vector<uint64_t>& blocks, std::string_view needle, Worth worth, Found found) const {
    grams_.for_each_row_range(blocks, entries_.size(), [&](std::size_t first, std::size_t end) {
      const std::string_view arena(arena_.data(), end_of(entries_[end - 1]));
      const SubstringSearch search(arena, needle, byte_counts_);
      std::size_t searched_from = arena.size();
      std::size_t match = 0;  // the first at or after searched_from
      for (std::size_t i = first; i < end; ++i) {
        const Entry& e = entries_[i];
        const std::size_t row_end = end_of(e);
        const bool known = searched_from <= e.offset && match >= e.offset;
        if (e.dead || (known && match >= row_end)) continue;
        const auto key = worth(e);
        if (!key) continue;
        if (!known) {
          searched_from = e.offset;
          match = search.find(e.offset);
          if (match >= row_end) continue;
        }
        found(*key);
      }
    });
  }

  std::string_view url(const Entry& e) const { return {arena_.data() + e.offset, e.url_size}; }
  std::string_view title(const Entry& e) const { return {arena_.data() + e.offset + e.url_size + 1, e.title_size}; }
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

  SuggestTuning tuning_;
  // The grams of the rows' texts, blocks of entries at a time.
  GramBlocks grams_;
  // Live entries best first by visits, then the latest visit, then rowid,
  // as they were when put in order; entries from `ordered_upto_` on came
  // later and are not in it. `runs_` holds where each run of one visit
  // count begins, and the end: within a run the age-weighted score only
  // falls.
  std::vector<uint32_t> ordered_;
  std::vector<uint32_t> runs_;
  std::size_t ordered_upto_ = 0;
  // The same entries with a "://", by their address from the first one on,
  // and those with another "://" later; both as of `ordered_upto_`.
  std::vector<uint32_t> by_address_;
  std::vector<uint32_t> more_separators_;
  // Live entries whose score does not fall with age in a run: visits below
  // one, or a last visit too far from now to count exactly.
  std::size_t odd_ = 0;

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
