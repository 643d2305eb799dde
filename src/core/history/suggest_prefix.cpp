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
  const auto begins = [&](const Entry& e) {
    if (e.dead || !e.web) return false;
    // The lead decides most rows without reading the address.
    if (!plain_test.begins(e.lead) && !www_test.begins(e.lead)) return false;
    const std::string_view from = url(e).substr(e.scheme_end);
    return plain_test.begins(e.lead, from) || www_test.begins(e.lead, from);
  };
  const auto consider = [&](const Entry& e) {
    const Key key{e.visit_count, e.last_visit, e.rowid};
    if (top.size() >= limit && !before(key, top.back())) return;
    if (!begins(e)) return;
    top.insert(std::upper_bound(top.begin(), top.end(), key, before), key);
    if (top.size() > limit) top.pop_back();
  };

  const auto [first, last] = beginning_with(plain);
  const auto [www_first, www_last] = beginning_with(with_www);
  const std::size_t unordered = entries_.size() - ordered_upto_;
  // A common prefix: the ordered rows are in the statement's order, so the
  // first ones that begin with it are the answer, with the rows not yet in
  // order among them.
  bool walked = false;
  if ((last - first) + (www_last - www_first) + unordered > tuning_.most_leading) {
    for (std::size_t i = ordered_upto_; i < entries_.size(); ++i) consider(entries_[i]);
    std::size_t looked = unordered;
    std::size_t found = 0;
    walked = true;
    for (const uint32_t i : ordered_) {
      if (found >= limit) break;
      if (++looked > tuning_.most_walked) {
        walked = false;
        break;
      }
      if (!begins(entries_[i])) continue;
      ++found;
      consider(entries_[i]);
    }
  }
  // A rare one, or one the walk did not find soon: every row that begins
  // with it.
  if (!walked) {
    top.clear();
    for (std::size_t i = first; i < last; ++i) consider(addressed(i));
    // The one prefix may begin with the other.
    for (std::size_t i = www_first; i < www_last; ++i)
      if (!plain_test.begins(addressed(i).lead, from_separator(by_address_[i]))) consider(addressed(i));
    for (std::size_t i = ordered_upto_; i < entries_.size(); ++i) consider(entries_[i]);
  }
  std::vector<int64_t> rowids;
  rowids.reserve(top.size());
  for (const Key& key : top) rowids.push_back(key.rowid);
  return rowids;
}

}  // namespace orvel::history
