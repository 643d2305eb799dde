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

// The byte length of "%", the escaped text and "%" and so on: a pattern
// longer than SQLite's limit fails the statement.
std::size_t pattern_size(std::string_view text, std::size_t wrapping) {
  return text.size() + wrapping + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
           return c == '\\' || c == '%' || c == '_';
         }));
}

}  // namespace

std::optional<std::vector<int64_t>> SuggestIndex::rank(Connection& conn, const SuggestQuery& query) {
  const auto longest = static_cast<std::size_t>(sqlite3_limit(conn.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!reads_as_bytes(query.text) || query.text.find('\0') != std::string_view::npos ||
      pattern_size(query.text, 2) > longest || pattern_size(query.after_www, 5) > longest ||
      pattern_size(query.text, 9) > longest)
    return std::nullopt;
  if (!sync(conn) || irregular_ > 0) return std::nullopt;
  if (query.limit == 0) return std::vector<int64_t>{};

  const std::string needle = text::ascii_lower(query.text);
  const std::string leading = fmt::format("://{}", text::ascii_lower(query.after_www));
  const std::string leading_www = fmt::format("://www.{}", needle);
  auto in_group = [&](const Entry& e) {
    const std::string_view url(e.text.data(), e.url_size);
    const std::string_view from = url.substr(e.scheme_end);
    if (from.starts_with(leading) || from.starts_with(leading_www)) return true;
    return e.more_separators && (url.find(leading, e.scheme_end + 1) != std::string_view::npos ||
                                 url.find(leading_www, e.scheme_end + 1) != std::string_view::npos);
  };

  std::vector<Key> top;  // the best so far, in order
  for (const Entry& e : entries_) {
    Key key{true, score_of(e.visit_count, e.last_visit, query.now_ms), e.rowid};
    const bool full = top.size() >= query.limit;
    // Even in the leading group it would not make the list.
    if (full && !before(key, top.back())) continue;
    key.group = in_group(e);
    if (full && !before(key, top.back())) continue;
    if (std::string_view(e.text).find(needle) == std::string_view::npos) continue;
    top.insert(std::upper_bound(top.begin(), top.end(), key, before), key);
    if (top.size() > query.limit) top.pop_back();
  }
  std::vector<int64_t> rowids;
  for (const Key& key : top) rowids.push_back(key.rowid);
  return rowids;
}

}  // namespace orvel::history
