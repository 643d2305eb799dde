// The completion's prefix statement answered from the index: a short
// prefix finds thousands of rows, which SQLite gathers through the
// case-free index and then sorts whole; here one pass keeps the best.

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <string_view>

#include "core/history/suggest_index.h"
#include "core/text/ascii.h"

namespace orvel::history {
namespace {

struct Key {
  int64_t visit_count = 0;
  int64_t last_visit = 0;
  int64_t rowid = 0;
};

// ORDER BY visit_count DESC, last_visit DESC, and rowid among rows that tie.
bool before(const Key& a, const Key& b) {
  if (a.visit_count != b.visit_count) return a.visit_count > b.visit_count;
  if (a.last_visit != b.last_visit) return a.last_visit > b.last_visit;
  return a.rowid < b.rowid;
}

}  // namespace

std::optional<std::vector<int64_t>> SuggestIndex::prefix_candidates(Connection& conn, std::string_view rest,
                                                                    std::size_t limit) {
  const auto longest = static_cast<std::size_t>(sqlite3_limit(conn.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!reads_as_bytes(rest) || rest.find('\0') != std::string_view::npos ||
      like_pattern_size(rest, std::string_view("https://www.%").size()) > longest)
    return std::nullopt;
  if (!sync(conn) || irregular_ > 0) return std::nullopt;
  if (limit == 0) return std::vector<int64_t>{};

  const std::string lowered = text::ascii_lower(rest);
  const std::string plain = fmt::format("://{}", lowered);
  const std::string with_www = fmt::format("://www.{}", lowered);
  const LeadTest plain_test(plain);
  const LeadTest www_test(with_www);
  std::vector<Key> top;  // the best so far, in order
  for (const Entry& e : entries_) {
    if (e.dead || !e.web) continue;
    const Key key{e.visit_count, e.last_visit, e.rowid};
    if (top.size() >= limit && !before(key, top.back())) continue;
    // The lead decides most rows without reading the address.
    if (!plain_test.begins(e.lead) && !www_test.begins(e.lead)) continue;
    const std::string_view from = url(e).substr(e.scheme_end);
    if (!plain_test.begins(e.lead, from) && !www_test.begins(e.lead, from)) continue;
    top.insert(std::upper_bound(top.begin(), top.end(), key, before), key);
    if (top.size() > limit) top.pop_back();
  }
  std::vector<int64_t> rowids;
  rowids.reserve(top.size());
  for (const Key& key : top) rowids.push_back(key.rowid);
  return rowids;
}

}  // namespace orvel::history
