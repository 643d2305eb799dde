#pragma once

#include <string>
#include <string_view>

namespace orvel::text {

// The text lower-cased by the Unicode rules that do not depend on a
// language, as a page script's toLowerCase() does ("İ" becomes "i̇").
// Bytes that are not UTF-8 become U+FFFD.
std::string unicode_lower(std::string_view text);

}  // namespace orvel::text
