#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvel::text {

// The value of a text made only of ASCII digits; nothing for an empty
// text, any other character, or a value beyond 64 bits.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view digits);

}  // namespace orvel::text
