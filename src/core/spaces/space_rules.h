#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/nested.h"

namespace orvel {

// A profile has its own space (id 0) and at most this many in all.
inline constexpr std::size_t kMaxSpacesPerProfile = 9;

// What one pass over a list of spaces has kept so far.
struct SpacePass {
  std::set<std::pair<std::string, uint32_t>> kept;  // (profile, id)
  std::map<std::string, uint32_t> counters;         // per profile, from 1
};

// Decides whether `space` stays in the list being walked, and cleans its
// name and colour when it does. A profile keeps at most 8 spaces besides
// its own (id 0); an empty profile or a repeated (profile, id) is refused.
bool push_unique_space(SpacePass& pass, Space& space);

// Trimmed, without control characters, at most 32 characters, trimmed again.
std::string clean_space_name(std::string_view name);

// The profile's own space first ("Chung" unless the list renames it), then
// its other spaces in list order.
std::vector<Space> spaces_of_profile(const std::vector<Space>& spaces, std::string_view profile);

// Id 0 always exists; any other id only as an entry of the profile.
bool space_exists(const std::vector<Space>& spaces, std::string_view profile, uint32_t id);

struct CreatedSpace {
  bool created = false;
  uint32_t id = 0;
};

// Appends a space to the profile with the next free id, a name no space of
// the profile has yet and the first palette colour it does not use.
// Refused when the profile already has nine spaces.
CreatedSpace create_space(std::vector<Space>& spaces, std::string_view profile,
                          const std::optional<std::string>& name = std::nullopt);

// Renames and recolours a space; an empty name and a malformed colour are
// ignored. The profile's own space gets an entry on its first change.
// False when the space does not exist.
bool update_space_entry(std::vector<Space>& spaces, std::string_view profile, uint32_t id,
                        const std::optional<std::string>& name, const std::optional<std::string>& color);

// Removes the profile's space `id`; the profile's own space stays.
bool delete_space_entry(std::vector<Space>& spaces, std::string_view profile, uint32_t id);

}  // namespace orvel
