#include "win/app/ipc_field_text.h"

namespace orvel::win {

namespace {

constexpr size_t kMaxChars = 32;

// The byte length of the first `n` characters of UTF-8 text: a character
// starts at every byte that is not a continuation byte.
size_t prefix_of_chars(std::string_view text, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == n) return i;
    ++chars;
  }
  return text.size();
}

}  // namespace

std::string ipc_field_text(std::string_view message, std::string_view key) {
  std::string pattern;
  pattern.reserve(key.size() + 5);
  pattern.append("\"").append(key).append("\":\"");
  size_t at = message.find(pattern);
  if (at == std::string_view::npos) return {};
  std::string_view rest = message.substr(at + pattern.size());
  rest = rest.substr(0, rest.find('"'));
  return std::string(rest.substr(0, prefix_of_chars(rest, kMaxChars)));
}

}  // namespace orvel::win
