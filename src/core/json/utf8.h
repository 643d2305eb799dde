#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::json {

// Appends one code point (at most U+10FFFF, no surrogate) as UTF-8.
void append_utf8(std::string& out, uint32_t code_point);

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view bytes);

}  // namespace orvel::json
