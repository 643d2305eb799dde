#include "core/spaces/space_rules.h"

#include <algorithm>
#include <array>

#include "core/settings/colour.h"
#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr uint32_t kMaxExtraSpaces = 8;
constexpr std::size_t kMaxNameChars = 32;
constexpr std::string_view kOwnName = "Chung";
constexpr std::string_view kOwnColor = "#8A94A6";
constexpr std::array<std::string_view, 7> kPalette = {"#5291DE", "#4DA6A1", "#5BAA6F", "#E3A008",
                                                      "#D47A4F", "#D8746D", "#E8668F"};

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), ascii_upper);
  return out;
}

bool same_color(std::string_view a, std::string_view b) {
  return upper_ascii(a) == upper_ascii(b);
}

Space own_space(std::string_view profile) {
  return Space{0, std::string(profile), std::string(kOwnName), std::string(kOwnColor)};
}

std::vector<Space>::iterator find_entry(std::vector<Space>& spaces, std::string_view profile, uint32_t id) {
  return std::find_if(spaces.begin(), spaces.end(),
                      [&](const Space& space) { return space.id == id && space.profile == profile; });
}

std::string free_name(const std::vector<Space>& own) {
  for (uint64_t n = 2;; ++n) {
    std::string name = "Space " + std::to_string(n);
    if (std::none_of(own.begin(), own.end(), [&](const Space& space) { return space.name == name; })) return name;
  }
}

std::string free_color(const std::vector<Space>& own, uint32_t id) {
  for (std::string_view color : kPalette) {
    if (std::none_of(own.begin(), own.end(), [&](const Space& space) { return same_color(space.color, color); }))
      return std::string(color);
  }
  return std::string(kPalette[id % kPalette.size()]);
}

}  // namespace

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

std::vector<Space> spaces_of_profile(const std::vector<Space>& spaces, std::string_view profile) {
  std::vector<Space> out{own_space(profile)};
  for (const Space& space : spaces) {
    if (space.profile != profile) continue;
    if (space.id == 0)
      out.front() = space;
    else
      out.push_back(space);
  }
  return out;
}

bool space_exists(const std::vector<Space>& spaces, std::string_view profile, uint32_t id) {
  return id == 0 || std::any_of(spaces.begin(), spaces.end(),
                                [&](const Space& space) { return space.id == id && space.profile == profile; });
}

CreatedSpace create_space(std::vector<Space>& spaces, std::string_view profile,
                          const std::optional<std::string>& name) {
  const std::vector<Space> own = spaces_of_profile(spaces, profile);
  if (own.size() >= kMaxSpacesPerProfile) return {};
  uint32_t largest = 0;
  for (const Space& space : spaces) largest = std::max(largest, space.id);
  const uint32_t id = largest + 1;
  std::string cleaned = name ? clean_space_name(*name) : std::string();
  if (cleaned.empty()) cleaned = free_name(own);
  spaces.push_back(Space{id, std::string(profile), std::move(cleaned), free_color(own, id)});
  return {true, id};
}

bool update_space_entry(std::vector<Space>& spaces, std::string_view profile, uint32_t id,
                        const std::optional<std::string>& name, const std::optional<std::string>& color) {
  auto entry = find_entry(spaces, profile, id);
  if (entry == spaces.end()) {
    if (id != 0) return false;
    spaces.push_back(own_space(profile));
    entry = std::prev(spaces.end());
  }
  if (name) {
    std::string cleaned = clean_space_name(*name);
    if (!cleaned.empty()) entry->name = std::move(cleaned);
  }
  if (color && check_hex_color(*color)) entry->color = upper_ascii(*color);
  return true;
}

bool delete_space_entry(std::vector<Space>& spaces, std::string_view profile, uint32_t id) {
  if (id == 0) return false;
  const auto entry = find_entry(spaces, profile, id);
  if (entry == spaces.end()) return false;
  spaces.erase(entry);
  return true;
}

}  // namespace orvel
