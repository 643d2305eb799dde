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

// One answer: its texts, the best rows so far and the ways to find more.
struct SuggestIndex::Ranking {
  const SuggestIndex& index;
  const SuggestQuery& query;
  const std::string needle;
  const std::string leading;
  const std::string leading_www;
  const LeadTest plain;
  const LeadTest with_www;
  std::vector<Key> top;  // the best so far, in order

  Ranking(const SuggestIndex& of, const SuggestQuery& asked)
      : index(of),
        query(asked),
        needle(text::ascii_lower(asked.text)),
        leading(fmt::format("://{}", text::ascii_lower(asked.after_www))),
        leading_www(fmt::format("://www.{}", needle)),
        plain(leading),
        with_www(leading_www) {}

  bool begins(const Entry& e, const LeadTest& test) const {
    return test.begins(e.lead, index.url(e).substr(e.scheme_end));
  }
  bool in_group(const Entry& e) const {
    if (begins(e, plain) || begins(e, with_www)) return true;
    return e.more_separators && (index.url(e).find(leading, e.scheme_end + 1) != std::string_view::npos ||
                                 index.url(e).find(leading_www, e.scheme_end + 1) != std::string_view::npos);
  }
  bool holds(const Entry& e) const {
    return index.url(e).find(needle) != std::string_view::npos || index.title(e).find(needle) != std::string_view::npos;
  }
  std::optional<double> score(const Entry& e) const { return score_of(e.visit_count, e.last_visit, query.now_ms); }

  void offer(const Key& key) {
    if (top.size() >= query.limit && !before(key, top.back())) return;
    top.insert(std::upper_bound(top.begin(), top.end(), key, before), key);
    if (top.size() > query.limit) top.pop_back();
  }

  // The statement's scan over the entries of `blocks`, all of them where a
  // row may hold the text, in arena order; a common text is searched for
  // only in the rows that could still make the list.
  std::vector<Key> search(const std::vector<uint64_t>& blocks) {
    top.clear();
    const auto worth = [this](const Entry& e) -> std::optional<Key> {
      Key key{true, score(e), e.rowid};
      const bool full = top.size() >= query.limit;
      // Even in the leading group it would not make the list.
      if (full && !before(key, top.back())) return std::nullopt;
      key.group = in_group(e);
      if (full && !before(key, top.back())) return std::nullopt;
      return key;
    };
    index.search_blocks(blocks, needle, worth, [this](const Key& key) { offer(key); });
    return std::move(top);
  }

  // The best `query.limit` rows that pass `wanted`, all with `group`, into
  // `top`: the rows not yet in order one by one, then the ordered ones best
  // score first, run by run of one visit count, until no row left could
  // make the list. False when more than `most_walked` rows were looked at.
  template <class Wanted>
  bool walk(bool group, Wanted wanted) {
    top.clear();
    std::size_t walked = 0;
    const auto look = [&](uint32_t i) {
      const Entry& e = index.entries_[i];
      ++walked;
      if (!e.dead && wanted(e)) offer({group, score(e), e.rowid});
    };
    for (std::size_t i = index.ordered_upto_; i < index.entries_.size(); ++i) look(static_cast<uint32_t>(i));

    // Visits a day or more ahead make the score's divisor zero or below,
    // where it no longer falls with age: those rows, first in their runs,
    // are each looked at.
    const int64_t ahead = query.now_ms + 86'400'000 - 2'000;
    struct Cursor {
      double score;
      uint32_t at;
      uint32_t end;
    };
    const auto head_score = [&](uint32_t at) { return *score(index.entries_[index.ordered_[at]]); };
    std::vector<Cursor> heads;
    for (std::size_t r = 0; r + 1 < index.runs_.size(); ++r) {
      const auto first = index.ordered_.begin() + index.runs_[r];
      const auto last = index.ordered_.begin() + index.runs_[r + 1];
      const auto tame =
          std::partition_point(first, last, [&](uint32_t i) { return index.entries_[i].last_visit >= ahead; });
      for (auto at = first; at != tame; ++at) look(*at);
      const auto at = static_cast<uint32_t>(tame - index.ordered_.begin());
      if (tame != last) heads.push_back({head_score(at), at, index.runs_[r + 1]});
    }
    const auto lower = [](const Cursor& a, const Cursor& b) { return a.score < b.score; };
    std::make_heap(heads.begin(), heads.end(), lower);
    while (!heads.empty()) {
      const Cursor& best = heads.front();
      if (top.size() >= query.limit && top.back().score && best.score < *top.back().score) break;
      if (walked > index.tuning_.most_walked) return false;
      std::pop_heap(heads.begin(), heads.end(), lower);
      Cursor& next = heads.back();
      look(index.ordered_[next.at]);
      if (++next.at < next.end) {
        next.score = head_score(next.at);
        std::push_heap(heads.begin(), heads.end(), lower);
      } else {
        heads.pop_back();
      }
    }
    return true;
  }

  // The rows of the leading group into `top`: all read where few rows
  // begin with the text after "://" (or "://www."), else looked for best
  // first, and all read after all when that looked at too many.
  void leading_group() {
    const auto [first, last] = index.beginning_with(leading);
    const auto [www_first, www_last] = index.beginning_with(leading_www);
    const std::size_t unordered = index.entries_.size() - index.ordered_upto_;
    const std::size_t rows = (last - first) + (www_last - www_first) + index.more_separators_.size() + unordered;
    const auto wanted = [&](const Entry& e) { return in_group(e) && holds(e); };
    // Whose address has the text after its first "://" holds it, unless
    // the text had a "www." the group leaves out: then few of those rows
    // hold the whole text, and looking for them best first seldom ends
    // soon.
    const bool held = needle.size() + 3 == leading.size();
    const std::size_t most = index.tuning_.most_leading * (held ? 1 : 8);
    if (rows > most && walk(true, wanted)) return;
    top.clear();
    const auto look = [&](const Entry& e, bool has) {
      if (!e.dead && (has || holds(e))) offer({true, score(e), e.rowid});
    };
    for (std::size_t i = first; i < last; ++i)
      if (held || (index.by_address_[i] & kWwwInside) != 0) look(index.addressed(i), held);
    for (std::size_t i = www_first; i < www_last; ++i) {
      const Entry& e = index.addressed(i);
      // Read already when the one prefix begins with the other.
      if (!begins(e, plain)) look(e, true);
    }
    for (const uint32_t i : index.more_separators_) {
      const Entry& e = index.entries_[i];
      if (!begins(e, plain) && !begins(e, with_www) && wanted(e)) look(e, true);
    }
    for (std::size_t i = index.ordered_upto_; i < index.entries_.size(); ++i)
      if (wanted(index.entries_[i])) look(index.entries_[i], true);
  }

  std::vector<Key> answer() {
    const std::vector<uint64_t> blocks = index.grams_.blocks_with(needle);
    const std::size_t most = index.tuning_.most_searched_blocks;
    // Scores fall with age in a run only for counts and times near enough.
    constexpr int64_t kFarestNow = int64_t{1} << 52;
    const bool exact_scores = index.odd_ == 0 && query.now_ms > -kFarestNow && query.now_ms < kFarestNow;
    if (!exact_scores || index.blocks_set(blocks) <= most) return search(blocks);
    // A common text: the leading group first, then the other rows.
    leading_group();
    std::vector<Key> found = std::move(top);
    if (found.size() >= query.limit) return found;
    if (!walk(false, [&](const Entry& e) { return holds(e) && !in_group(e); })) return search(blocks);
    for (const Key& key : top) {
      if (found.size() >= query.limit) break;
      found.push_back(key);
    }
    return found;
  }
};

std::optional<std::vector<int64_t>> SuggestIndex::rank(Connection& conn, const SuggestQuery& query) {
  const auto longest = static_cast<std::size_t>(sqlite3_limit(conn.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!reads_as_bytes(query.text) || query.text.find('\0') != std::string_view::npos ||
      like_pattern_size(query.text, 2) > longest || like_pattern_size(query.after_www, 5) > longest ||
      like_pattern_size(query.text, 9) > longest)
    return std::nullopt;
  if (!sync(conn) || irregular_ > 0) return std::nullopt;
  if (query.limit == 0) return std::vector<int64_t>{};

  std::vector<int64_t> rowids;
  for (const Key& key : Ranking(*this, query).answer()) rowids.push_back(key.rowid);
  return rowids;
}

}  // namespace orvel::history
