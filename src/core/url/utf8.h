#pragma once

#include <string>
#include <string_view>

namespace orvel::url {

// Whether the bytes are well-formed UTF-8 (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view bytes);

// Decodes the bytes as UTF-8 the way the web does: every ill-formed
// sequence becomes U+FFFD, so the result is always well-formed.
std::string repair_utf8(std::string_view bytes);

}  // namespace orvel::url
