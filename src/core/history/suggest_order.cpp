// The rows of the index best first by visits and then the latest visit,
// made again from the rows that came since once they are many.

#include <algorithm>
#include <bit>
#include <tuple>
#include <utility>

#include "core/history/suggest_index.h"

namespace orvel::history {
namespace {

// Eight bytes of a text from `at` as a number that orders as the bytes do,
// NULs after its end.
uint64_t ordered_bytes(std::string_view text, std::size_t at) {
  uint64_t out = 0;
  for (std::size_t i = 0; i < 8; ++i)
    out = out << 8 | (at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u);
  return out;
}

// Sorts `list` by keys made once for each element: a long list is sorted
// without reading its scattered entries at every comparison.
template <class Make>
void sort_by_keys(std::vector<uint32_t>& list, Make make) {
  using Key = decltype(make(uint32_t{}));
  std::vector<std::pair<Key, uint32_t>> keyed;
  keyed.reserve(list.size());
  for (const uint32_t i : list) keyed.emplace_back(make(i), i);
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

}  // namespace

void SuggestIndex::make_order() {
  const auto before = [&](uint32_t a, uint32_t b) {
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    if (x.visit_count != y.visit_count) return x.visit_count > y.visit_count;
    if (x.last_visit != y.last_visit) return x.last_visit > y.last_visit;
    return x.rowid < y.rowid;
  };
  const auto gone = [&](uint32_t i) { return entries_[i].dead || entries_[i].irregular; };
  std::erase_if(ordered_, gone);
  std::vector<uint32_t> fresh;
  for (std::size_t i = ordered_upto_; i < entries_.size(); ++i)
    if (!gone(static_cast<uint32_t>(i))) fresh.push_back(static_cast<uint32_t>(i));
  // Visits and then the last visit falling (~ reverses an order without
  // overflowing), then rowid: the order of `before`.
  sort_by_keys(fresh, [&](uint32_t i) {
    const Entry& e = entries_[i];
    return std::tuple(~e.visit_count, ~e.last_visit, e.rowid);
  });
  std::vector<uint32_t> merged;
  merged.reserve(ordered_.size() + fresh.size());
  std::merge(ordered_.begin(), ordered_.end(), fresh.begin(), fresh.end(), std::back_inserter(merged), before);
  ordered_ = std::move(merged);
  ordered_upto_ = entries_.size();

  // The addresses likewise; a short list of rows changed since is merged in.
  const auto by_address = [&](uint32_t a, uint32_t b) {
    const std::string_view x = from_separator(a);
    const std::string_view y = from_separator(b);
    return x != y ? x < y : a < b;
  };
  const auto without = [&](uint32_t i) { return entries_[i].scheme_end >= entries_[i].url_size; };
  std::erase_if(fresh, without);
  std::erase_if(by_address_, [&](uint32_t i) { return gone(i & ~kWwwInside); });
  std::erase_if(more_separators_, gone);
  for (uint32_t& i : fresh) {
    if (entries_[i].more_separators) more_separators_.push_back(i);
    if (entries_[i].www_inside) i |= kWwwInside;
  }
  // By the first sixteen bytes at once, then rows alike in those by the
  // whole address.
  sort_by_keys(fresh, [&](uint32_t i) {
    const std::string_view text = from_separator(i);
    return std::pair(ordered_bytes(text, 0), ordered_bytes(text, 8));
  });
  for (auto alike = fresh.begin(); alike != fresh.end();) {
    const std::string_view lead = from_separator(*alike).substr(0, 16);
    const auto end =
        std::find_if(alike + 1, fresh.end(), [&](uint32_t i) { return from_separator(i).substr(0, 16) != lead; });
    std::sort(alike, end, by_address);
    alike = end;
  }
  merged.clear();
  merged.reserve(by_address_.size() + fresh.size());
  std::merge(by_address_.begin(), by_address_.end(), fresh.begin(), fresh.end(), std::back_inserter(merged),
             by_address);
  by_address_ = std::move(merged);

  runs_.clear();
  for (std::size_t i = 0; i < ordered_.size(); ++i)
    if (i == 0 || entries_[ordered_[i]].visit_count != entries_[ordered_[i - 1]].visit_count)
      runs_.push_back(static_cast<uint32_t>(i));
  runs_.push_back(static_cast<uint32_t>(ordered_.size()));
}

std::pair<std::size_t, std::size_t> SuggestIndex::beginning_with(std::string_view prefix) const {
  const auto first = std::lower_bound(by_address_.begin(), by_address_.end(), prefix,
                                      [&](uint32_t i, std::string_view p) { return from_separator(i) < p; });
  const auto last =
      std::partition_point(first, by_address_.end(), [&](uint32_t i) { return from_separator(i).starts_with(prefix); });
  return {static_cast<std::size_t>(first - by_address_.begin()), static_cast<std::size_t>(last - by_address_.begin())};
}

std::size_t SuggestIndex::blocks_set(const std::vector<uint64_t>& blocks) const {
  std::size_t n = 0;
  for (const uint64_t w : blocks) n += static_cast<std::size_t>(std::popcount(w));
  return n;
}

}  // namespace orvel::history
