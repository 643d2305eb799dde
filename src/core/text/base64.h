#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::text {

// Standard Base64 (RFC 4648, "+" and "/", "=" padding to a multiple of
// four). Nothing for any other character, misplaced padding or a length
// that is not a multiple of four.
std::optional<std::string> decode_base64(std::string_view text);

// The same encoding of any bytes, padded.
std::string encode_base64(std::string_view bytes);

}  // namespace orvel::text
