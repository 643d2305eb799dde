// The history page's search answered from the index: the same containment
// test, the rows ordered by their last visit and, among rows visited at
// the same time, by rowid, as the page statement orders them.

#include <sqlite3.h>

#include <algorithm>
#include <optional>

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
    const auto worth = [this](const Entry& e) -> std::optional<Key> {
      const Key key{e.last_visit, e.rowid};
      if (full() && !before(key, top.front())) return std::nullopt;
      return key;
    };
    index.search_blocks(index.grams_.blocks_with(needle), needle, worth, [this](const Key& key) { offer(key); });
    std::sort_heap(top.begin(), top.end(), before);
    return std::move(top);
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
