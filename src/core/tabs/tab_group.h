#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::tabs {

// A named, coloured run of tabs of one profile. Written to the session file
// and sent to the chrome page with the same five keys, all always present.
struct TabGroup {
  std::uint64_t id = 0;  // unique within its window; never 0
  std::string profile;   // a profile id, never the private key
  std::string name;
  std::string color;  // one of kGroupColors
  bool collapsed = false;

  bool operator==(const TabGroup&) const = default;
};

const json::Record<TabGroup>& json_record(json::Tag<TabGroup>);

// The group colours, exactly as written; a group without a chosen colour
// takes the entry at (its id modulo 8).
inline constexpr std::array<std::string_view, 8> kGroupColors = {
    "#8A94A6", "#5291DE", "#4DA6A1", "#5BAA6F", "#E3A008", "#D47A4F", "#D8746D", "#E8668F",
};

// Exactly one of kGroupColors, case included.
bool is_group_color(std::string_view color);

// A group name as stored: white space trimmed at both ends, then at most
// 32 characters (not bytes). May be empty.
std::string clean_group_name(std::string_view name);

}  // namespace orvel::tabs
