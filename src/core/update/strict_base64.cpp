#include "core/update/strict_base64.h"

#include "core/text/base64.h"

namespace orvel::update {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  return c == '+' ? 62 : 63;
}

}  // namespace

std::optional<std::string> decode_canonical_base64(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  std::optional<std::string> bytes = text::decode_base64(text);
  if (!bytes || text.empty()) return bytes;
  // The character before the padding carries bits of no byte: 4 of them
  // with "==", 2 with "=". Another spelling of the same bytes is refused.
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  if (padding == 0) return bytes;
  const int last = sextet(text[text.size() - padding - 1]);
  const int stray = padding == 2 ? 0x0F : 0x03;
  if ((last & stray) != 0) return std::nullopt;
  return bytes;
}

}  // namespace orvel::update
