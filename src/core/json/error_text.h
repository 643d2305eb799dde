#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/json/number.h"

// The fixed English texts of decoding failures. Every reader builds its
// messages here so that text, value and payload paths word them alike.
namespace orvel::json::text {

// Descriptions of a value met where another was expected.
std::string string_value(std::string_view s);  // string "a\"b"
std::string number_value(const Number& n);     // integer `5`, floating point `1.5`
std::string bool_value(bool b);                // boolean `true`
inline constexpr std::string_view kNull = "null";
inline constexpr std::string_view kSequence = "sequence";
inline constexpr std::string_view kMap = "map";

std::string invalid_type(std::string_view unexpected, std::string_view expected);
std::string invalid_value(std::string_view unexpected, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string expected_names(std::span<const std::string_view> names);
// "struct X with 1 element", "struct X with 2 elements".
std::string with_elements(std::string_view record_name, std::size_t count);
// "1 element in sequence", "2 elements in sequence".
std::string elements_in_sequence(std::size_t count);

}  // namespace orvel::json::text
