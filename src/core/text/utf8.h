#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::text {

// One decoded code point and the number of bytes it took.
struct CodePoint {
  char32_t value;
  std::size_t length;
};

// Decodes the UTF-8 sequence that starts at `at`; nothing when the bytes
// there are not a well-formed sequence (overlong forms and surrogates too).
std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t at);

// Whether the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Decodes the bytes as UTF-8 the way the web does: every ill-formed
// sequence becomes U+FFFD, so the result is always well-formed.
std::string repair_utf8(std::string_view bytes);

// Appends one code point (at most U+10FFFF, no surrogate) as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The Unicode White_Space property.
bool is_unicode_space(char32_t c);

// `text` without Unicode white space at either end. Expects valid UTF-8.
std::string_view trim_unicode_space(std::string_view text);

// Empty after trimming Unicode white space from both ends.
bool is_blank(std::string_view text);

// Whether any character is Unicode white space; bytes that are not UTF-8
// are skipped.
bool contains_unicode_space(std::string_view text);

// The longest prefix of at most `max_bytes` bytes that ends on a character
// boundary of the UTF-8 text.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace orvel::text
