// The history-suggestion statement answered from the index: the same
// containment test, prefix group and age-weighted score, and the order of
// SQLite's scan (by rowid) among rows that tie.

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "core/history/suggest_index.h"
#include "core/text/ascii.h"

namespace orvel::history {
namespace {

struct Key {
  bool group = false;  // the address has the text right after "://" (or "://www.")
  std::optional<double> score;
  int64_t rowid = 0;
};

// ORDER BY group DESC, score DESC (NULL last), then the scan's order.
bool before(const Key& a, const Key& b) {
  if (a.group != b.group) return a.group;
  if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
  if (a.score && *a.score != *b.score) return *a.score > *b.score;
  return a.rowid < b.rowid;
}

// visit_count * 1.0 / (1 + (now - last_visit) / 86400000.0) step by step as
// SQLite evaluates it: an integer difference, in floating point when it
// overflows, and NULL for a division by zero.
std::optional<double> score_of(int64_t visit_count, int64_t last_visit, int64_t now_ms) {
  long long elapsed = 0;
  const double age = __builtin_sub_overflow(now_ms, last_visit, &elapsed)
                         ? static_cast<double>(now_ms) - static_cast<double>(last_visit)
                         : static_cast<double>(elapsed);
  const double divisor = 1 + age / 86400000.0;
  if (divisor == 0) return std::nullopt;
  return static_cast<double>(visit_count) * 1.0 / divisor;
}

}  // namespace

std::optional<std::vector<int64_t>> SuggestIndex::rank(Connection& conn, const SuggestQuery& query) {
  const auto longest = static_cast<std::size_t>(sqlite3_limit(conn.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!reads_as_bytes(query.text) || query.text.find('\0') != std::string_view::npos ||
      like_pattern_size(query.text, 2) > longest || like_pattern_size(query.after_www, 5) > longest ||
      like_pattern_size(query.text, 9) > longest)
    return std::nullopt;
  if (!sync(conn) || irregular_ > 0) return std::nullopt;
  if (query.limit == 0) return std::vector<int64_t>{};

  const std::string needle = text::ascii_lower(query.text);
  const std::string leading = fmt::format("://{}", text::ascii_lower(query.after_www));
  const std::string leading_www = fmt::format("://www.{}", needle);
  const LeadTest plain(leading);
  const LeadTest with_www(leading_www);
  auto begins = [&](const Entry& e, const LeadTest& test) { return test.begins(e.lead, url(e).substr(e.scheme_end)); };
  auto in_group = [&](const Entry& e) {
    if (begins(e, plain) || begins(e, with_www)) return true;
    return e.more_separators && (url(e).find(leading, e.scheme_end + 1) != std::string_view::npos ||
                                 url(e).find(leading_www, e.scheme_end + 1) != std::string_view::npos);
  };

  // Rows are visited in arena order and their scores checked first, so a
  // row that could not make the list costs no search. The search runs over
  // the arena and remembers its match: every row before the match is known
  // to lack the text (a match cannot run past its row's closing NUL), so a
  // rare text is found in one pass and a common one is searched for only in
  // the rows that could still make the list.
  std::vector<Key> top;  // the best so far, in order
  const SubstringSearch search(arena_, needle, byte_counts_);
  std::size_t searched_from = 0;
  std::size_t match = search.find(0);  // the first at or after searched_from
  for (const Entry& e : entries_) {
    const std::size_t end = end_of(e);
    const bool known = searched_from <= e.offset && match >= e.offset;
    if (e.dead || (known && match >= end)) continue;
    Key key{true, score_of(e.visit_count, e.last_visit, query.now_ms), e.rowid};
    const bool full = top.size() >= query.limit;
    // Even in the leading group it would not make the list.
    if (full && !before(key, top.back())) continue;
    key.group = in_group(e);
    if (full && !before(key, top.back())) continue;
    if (!known) {
      searched_from = e.offset;
      match = search.find(e.offset);
      if (match >= end) continue;
    }
    top.insert(std::upper_bound(top.begin(), top.end(), key, before), key);
    if (top.size() > query.limit) top.pop_back();
  }
  std::vector<int64_t> rowids;
  for (const Key& key : top) rowids.push_back(key.rowid);
  return rowids;
}

}  // namespace orvel::history
