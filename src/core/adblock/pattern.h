#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvel::adblock {

// Whether a character ends a token for the "^" placeholder: anything but
// a letter, a digit or one of "_-.%".
constexpr bool is_separator(unsigned char c) {
  return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '%' || c >= 0x80);
}

// Matches a filter pattern ("*" any run, "^" a separator or the end) with
// the anchors of `flags` against an address. `host_begin`/`host_end` are the
// host's span, used by "||" patterns, which may start at any label of it.
bool match_pattern(std::string_view pattern, uint32_t flags, std::string_view url, size_t host_begin, size_t host_end);

}  // namespace orvel::adblock
