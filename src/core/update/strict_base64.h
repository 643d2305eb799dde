#pragma once

// Base64 as a key or a signature must be written: one spelling per value.

#include <optional>
#include <string>
#include <string_view>

namespace orvel::update {

// White space at both ends trimmed, then standard base64 with its padding
// and no bits set past the last whole byte; nothing for anything else.
std::optional<std::string> decode_canonical_base64(std::string_view text);

}  // namespace orvel::update
