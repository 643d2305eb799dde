#pragma once

#include <string>
#include <string_view>

namespace orvel::text {

// The byte, lowered when it is an ASCII letter.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A copy with the ASCII letters lowered and every other byte kept.
std::string ascii_lower(std::string_view text);

}  // namespace orvel::text
