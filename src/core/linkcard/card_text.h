#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::linkcard {

// The text with its runs of Unicode white space made single spaces and
// none at either end. Longer than `max` characters: the first `max`,
// without white space at their end, and "…". Bytes that are not UTF-8
// become U+FFFD, so the result is always well-formed.
std::string clean_card_text(std::string_view text, std::size_t max);

}  // namespace orvel::linkcard
