#include "win/app/ipc_field_text.h"

#include "core/helpers/helpers.h"

namespace orvel::win {

namespace {

constexpr size_t kMaxChars = 32;

}  // namespace

std::string ipc_field_text(std::string_view message, std::string_view key) {
  std::string pattern;
  pattern.reserve(key.size() + 5);
  pattern.append("\"").append(key).append("\":\"");
  size_t at = message.find(pattern);
  if (at == std::string_view::npos) return {};
  std::string_view rest = message.substr(at + pattern.size());
  rest = rest.substr(0, rest.find('"'));
  return take_chars(rest, kMaxChars);
}

}  // namespace orvel::win
