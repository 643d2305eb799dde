#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::ipc {

// A page's colour as "#rrggbb" in small letters, or nothing when the text,
// trimmed of white space, is not "#" and six hexadecimal digits.
std::optional<std::string> normalize_hex_color(std::string_view text);

}  // namespace orvel::ipc
