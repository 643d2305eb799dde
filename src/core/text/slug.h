#pragma once

#include <string>
#include <string_view>

namespace orvel::text {

// One character out per character in: ASCII letters in small case, ASCII
// digits kept, every other character (spaces, "-", "_", ".", non-ASCII
// letters, and each byte that is not UTF-8) a "-". Nothing is collapsed or
// trimmed, so the empty text stays empty.
std::string slugify(std::string_view text);

}  // namespace orvel::text
