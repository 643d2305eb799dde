#pragma once

// Finding where the plain content of a JSON string ends: the first quote,
// backslash or control character, eight bytes at a time.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvel::json::detail {

// Bytes that end a run of a string's plain content: the quote, the
// backslash and the control characters.
inline constexpr auto kStringStops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 0x20; ++c) stops[static_cast<std::size_t>(c)] = true;
  stops['"'] = true;
  stops['\\'] = true;
  return stops;
}();

inline constexpr uint64_t kLowBits = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

// Eight bytes of text, the first in the lowest byte.
inline uint64_t load_word(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The string stops among eight bytes (the quote, the backslash, a byte
// below 0x20), as the high bit of each: the lowest one set is exactly the
// first stop. A byte below n (n at most 0x80) sets its bit when subtracting
// n from each byte borrows there from a clear high bit; a borrow only
// carries upwards, so it can mark bytes after the first stop, never before.
inline uint64_t string_stops(uint64_t word) {
  auto below = [](uint64_t w, uint64_t n) { return (w - kLowBits * n) & ~w & kHighBits; };
  return below(word, 0x20) | below(word ^ (kLowBits * '"'), 1) | below(word ^ (kLowBits * '\\'), 1);
}

// Where the run of plain bytes of `text` from `at` ends (text.size() when
// it runs to the end), and whether it stayed in ASCII.
inline std::size_t plain_run_end(std::string_view text, std::size_t at, bool& ascii) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  uint64_t high = 0;
  while (size - at >= 8) {
    const uint64_t word = load_word(data + at);
    if (const uint64_t stops = string_stops(word)) {
      const int stop = std::countr_zero(stops) / 8;
      high |= word & ((uint64_t{1} << (8 * stop)) - 1);
      ascii = (high & kHighBits) == 0;
      return at + static_cast<std::size_t>(stop);
    }
    high |= word;
    at += 8;
  }
  while (at < size && !kStringStops[static_cast<unsigned char>(data[at])]) {
    high |= static_cast<unsigned char>(data[at]);
    ++at;
  }
  ascii = (high & kHighBits) == 0;
  return at;
}

}  // namespace orvel::json::detail
