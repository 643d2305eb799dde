/*
 * Builds the wording of decoding failures as plain strings that carry no position. Some functions
 * describe the value that was met or what was expected; others set such a description, a key, a
 * name or a length into a whole message. Callers nest them, so the result of number_value can
 * become the first argument of invalid_type. No state is shared between calls, and only
 * string_value escapes what it is given; the others copy keys, names and descriptions in as they
 * stand.
 */
#include "core/json/error_text.h"

#include <cstdio>

namespace orvel::json::text {

std::string string_value(std::string_view s) {
  std::string out = "string \"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Unsigned on purpose: where plain char is signed, a byte such as 0xc2 would be negative, pass
    // the test for c < 0x20 and be escaped as a control character.
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: {
        char hex[16];
        if (c < 0x20 || c == 0x7f) {
          std::snprintf(hex, sizeof hex, "\\u{%x}", c);
          out += hex;
        } else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
          // The C1 control characters, U+0080 to U+009F.
          std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned char>(s[i + 1]));
          out += hex;
          ++i;
        } else {
          // Other bytes pass unchanged, so a longer UTF-8 sequence is rebuilt one byte at a time.
          out += static_cast<char>(c);
        }
      }
    }
  }
  out += '"';
  return out;
}

std::string number_value(const Number& n) {
  // The kind decides which of u, i and f is read.
  switch (n.kind) {
    case Number::Kind::Unsigned: return "integer `" + std::to_string(n.u) + "`";
    case Number::Kind::Negative: return "integer `" + std::to_string(n.i) + "`";
    case Number::Kind::Float: break;
  }
  return "floating point `" + format_float(n.f) + "`";
}

std::string bool_value(bool b) {
  return b ? "boolean `true`" : "boolean `false`";
}

std::string invalid_type(std::string_view unexpected, std::string_view expected) {
  return "invalid type: " + std::string(unexpected) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view unexpected, std::string_view expected) {
  return "invalid value: " + std::string(unexpected) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view key) {
  return "missing field `" + std::string(key) + "`";
}

std::string duplicate_field(std::string_view key) {
  return "duplicate field `" + std::string(key) + "`";
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  return "unknown variant `" + std::string(name) + "`, expected " + expected_names(names);
}

std::string expected_names(std::span<const std::string_view> names) {
  auto quoted = [](std::string_view n) { return '`' + std::string(n) + '`'; };
  switch (names.size()) {
    case 0: return "there are no variants";
    case 1: return quoted(names[0]);
    case 2: return quoted(names[0]) + " or " + quoted(names[1]);
    default: break;
  }
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(names[i]);
  }
  return out;
}

std::string with_elements(std::string_view record_name, std::size_t count) {
  return std::string(record_name) + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
}

std::string elements_in_sequence(std::size_t count) {
  // Zero takes the plural, "0 elements in sequence", which expect_no_fields in message.cpp uses.
  return std::to_string(count) + (count == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace orvel::json::text
