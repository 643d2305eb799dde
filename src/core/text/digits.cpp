/*
 * Picks ASCII digits out of text: from "12a3", leading_digits gives "12" and digits_only gives
 * "123".
 */
#include "core/text/digits.h"

namespace orvel::text {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string_view leading_digits(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && is_digit(text[end])) ++end;
  // A view into the caller's text, valid only as long as that text.
  return text.substr(0, end);
}

std::string digits_only(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (is_digit(c)) out.push_back(c);
  return out;
}

}  // namespace orvel::text
