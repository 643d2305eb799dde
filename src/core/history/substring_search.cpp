#include "core/history/substring_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace orvel::history {
namespace {

using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 load(const char* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

Bytes16 splat(char c) {
  Bytes16 v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<unsigned char>(c);
  return v;
}

}  // namespace

SubstringSearch::SubstringSearch(std::string_view haystack, std::string_view needle, const ByteCounts& counts)
    : haystack_(haystack), needle_(needle) {
  auto count = [&](std::size_t i) { return counts[static_cast<unsigned char>(needle[i])]; };
  for (std::size_t i = 1; i < needle.size(); ++i)
    if (count(i) < count(rarest_)) rarest_ = i;
  // The second byte is another value where the needle has one: "ww" of
  // "www.tin" would still stop at every "www.".
  second_ = rarest_;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (i == rarest_) continue;
    const bool differs = needle[i] != needle[rarest_];
    const bool second_differs = needle[second_] != needle[rarest_];
    if (second_ == rarest_ || (differs && !second_differs) || (differs == second_differs && count(i) < count(second_)))
      second_ = i;
  }
}

std::size_t SubstringSearch::find(std::size_t from) const {
  const std::size_t size = needle_.size();
  if (from > haystack_.size() || haystack_.size() - from < size) return std::string_view::npos;
  if (size == 0) return from;
  const char* hay = haystack_.data();
  const std::size_t last = haystack_.size() - size;  // the last place a match can begin
  const auto here = [&](std::size_t at) { return std::memcmp(hay + at, needle_.data(), size) == 0; };

  std::size_t at = from;
  const Bytes16 rare = splat(needle_[rarest_]);
  const Bytes16 other = splat(needle_[second_]);
  // Sixteen places at once while all sixteen can hold a whole match.
  for (; at + 15 <= last; at += 16) {
    const auto both = (load(hay + at + rarest_) == rare) & (load(hay + at + second_) == other);
    std::uint64_t halves[2];
    std::memcpy(halves, &both, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      // Each lane found is a byte of ones, the lowest lane the lowest byte.
      for (std::size_t half = 0; half < 2; ++half) {
        for (std::uint64_t lanes = halves[half]; lanes != 0;) {
          const auto byte = static_cast<std::size_t>(__builtin_ctzll(lanes)) / 8;
          if (here(at + half * 8 + byte)) return at + half * 8 + byte;
          lanes &= ~(std::uint64_t{0xFF} << (byte * 8));
        }
      }
    } else {
      for (std::size_t lane = 0; lane < 16; ++lane)
        if (both[lane] != 0 && here(at + lane)) return at + lane;
    }
  }
  for (; at <= last; ++at)
    if (hay[at + rarest_] == needle_[rarest_] && hay[at + second_] == needle_[second_] && here(at)) return at;
  return std::string_view::npos;
}

}  // namespace orvel::history
