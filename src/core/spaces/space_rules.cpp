#include "core/spaces/space_rules.h"

#include "core/settings/colour.h"
#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr uint32_t kMaxExtraSpaces = 8;
constexpr std::size_t kMaxNameChars = 32;

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Trimmed, without control characters, at most 32 characters, trimmed again.
std::string clean_space_name(std::string_view name) {
  const std::string_view trimmed = text::trim_unicode_space(name);
  std::string out;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < trimmed.size() && chars < kMaxNameChars;) {
    const auto cp = text::decode_utf8(trimmed, at);
    const std::size_t length = cp ? cp->length : 1;
    if (!cp || !is_control(cp->value)) {
      out.append(trimmed.substr(at, length));
      ++chars;
    }
    at += length;
  }
  return std::string(text::trim_unicode_space(out));
}

}  // namespace

bool push_unique_space(SpacePass& pass, Space& space) {
  if (space.profile.empty()) return false;
  std::pair<std::string, uint32_t> key{space.profile, space.id};
  if (pass.kept.count(key)) return false;
  if (space.id != 0) {
    uint32_t& counter = pass.counters.try_emplace(space.profile, 1).first->second;
    if (counter > kMaxExtraSpaces) return false;
    ++counter;
  }
  pass.kept.insert(std::move(key));
  space.name = clean_space_name(space.name);
  if (space.name.empty()) space.name = space.id == 0 ? "Chung" : "Space " + std::to_string(uint64_t{space.id} + 1);
  if (!check_hex_color(space.color)) space.color = "#8A94A6";
  return true;
}

}  // namespace orvel
