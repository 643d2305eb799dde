// The history page's search answered from the index: the same containment
// test, the rows ordered by their last visit and, among rows visited at
// the same time, by rowid, as the page statement orders them.

#include <sqlite3.h>

#include <algorithm>

#include "core/history/suggest_index.h"
#include "core/text/ascii.h"

namespace orvel::history {
namespace {

struct Key {
  int64_t last_visit = 0;
  int64_t rowid = 0;
};

// ORDER BY last_visit DESC, rowid.
bool before(const Key& a, const Key& b) {
  if (a.last_visit != b.last_visit) return a.last_visit > b.last_visit;
  return a.rowid < b.rowid;
}

}  // namespace

// One search: the first `wanted` rows that hold the text, kept as a heap
// whose top is the last of them.
struct SuggestIndex::Paging {
  const SuggestIndex& index;
  const std::string needle;
  const std::size_t wanted;
  std::vector<Key> top;

  Paging(const SuggestIndex& of, std::string_view text, std::size_t most)
      : index(of), needle(text::ascii_lower(text)), wanted(most) {}

  bool full() const { return top.size() >= wanted; }

  void offer(const Key& key) {
    if (full()) {
      std::pop_heap(top.begin(), top.end(), before);
      top.back() = key;
    } else {
      top.push_back(key);
    }
    std::push_heap(top.begin(), top.end(), before);
  }

  // The entries of the blocks where a row may hold the text, best first.
  std::vector<Key> answer() {
    if (wanted == 0) return {};
    const std::vector<uint64_t> blocks = index.grams_.blocks_with(needle);
    index.grams_.for_each_row_range(blocks, index.entries_.size(),
                                    [this](std::size_t first, std::size_t end) { search_in(first, end); });
    std::sort_heap(top.begin(), top.end(), before);
    return std::move(top);
  }

  // The entries [first, end), which lie together in the arena. A row is
  // searched only when its visit would make the list; the search remembers
  // its match, so every row before it is known to lack the text (a match
  // cannot run past its row's closing NUL).
  void search_in(std::size_t first, std::size_t end) {
    const std::string_view arena(index.arena_.data(), end_of(index.entries_[end - 1]));
    const SubstringSearch search(arena, needle, index.byte_counts_);
    std::size_t searched_from = arena.size();
    std::size_t match = 0;  // the first at or after searched_from
    for (std::size_t i = first; i < end; ++i) {
      const Entry& e = index.entries_[i];
      const std::size_t row_end = end_of(e);
      const bool known = searched_from <= e.offset && match >= e.offset;
      if (e.dead || (known && match >= row_end)) continue;
      const Key key{e.last_visit, e.rowid};
      if (full() && !before(key, top.front())) continue;
      if (!known) {
        searched_from = e.offset;
        match = search.find(e.offset);
        if (match >= row_end) continue;
      }
      offer(key);
    }
  }
};

std::optional<std::vector<int64_t>> SuggestIndex::page(Connection& conn, std::string_view text, uint64_t offset,
                                                       std::size_t limit) {
  const auto longest = static_cast<std::size_t>(sqlite3_limit(conn.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!reads_as_bytes(text) || text.find('\0') != std::string_view::npos || like_pattern_size(text, 2) > longest)
    return std::nullopt;
  if (!sync(conn) || irregular_ > 0) return std::nullopt;

  // No more rows are found than there are live ones.
  const std::size_t live = slots_.size();
  if (offset >= live) return std::vector<int64_t>{};
  const auto skipped = static_cast<std::size_t>(offset);
  const std::vector<Key> found = Paging(*this, text, skipped + std::min(limit, live - skipped)).answer();
  std::vector<int64_t> rowids;
  for (std::size_t i = skipped; i < found.size(); ++i) rowids.push_back(found[i].rowid);
  return rowids;
}

}  // namespace orvel::history
