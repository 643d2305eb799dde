#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"
#include "core/json/value.h"

namespace orvel::profiles {

// One person's browsing: its own website data store, its own folder
// Profiles/<id>/ and its own colour.
struct Profile {
  std::string id;             // "default", or "p" and a number for profiles created later
  std::string name;           // at most 40 characters when set here
  std::string color;          // "#" and six hexadecimal digits, as given
  std::uint64_t created = 0;  // ms since the Unix epoch; 0 for the default profile

  bool operator==(const Profile&) const = default;
};

// The content of profiles.json.
struct ProfileStore {
  std::vector<Profile> profiles;  // in creation order; the first is the default
  std::uint64_t next_id = 1;      // only grows, so ids are never given out twice

  bool operator==(const ProfileStore&) const = default;
};

// The colours a new profile takes in turn when none is chosen, and the
// settings page offers.
inline constexpr std::array<std::string_view, 8> kProfilePalette{"#5291DE", "#4DA6A1", "#5BAA6F", "#D47A4F",
                                                                 "#D8746D", "#E3A008", "#E8668F", "#5B6675"};

// One profile "default" named "Cá nhân" in #5291DE, and next id 1.
ProfileStore default_profiles();

// Appends a profile named `name` (cleaned; "Hồ sơ N" when that leaves
// nothing) in `color` when it is acceptable, else in the palette's next
// colour; returns a copy of it.
Profile create_profile(ProfileStore& store, std::string_view name, const std::optional<std::string>& color);

// Changes the name and colour of profile `id` where the new ones are
// acceptable; false when there is no such profile.
bool update_profile(ProfileStore& store, std::string_view id, const std::optional<std::string>& name,
                    const std::optional<std::string>& color);

const Profile* find_profile(const ProfileStore& store, std::string_view id);

std::string default_profile_id(const ProfileStore& store);

// The first `count` characters of `text` that are not control characters
// (U+0000 to U+001F, U+007F to U+009F), which are skipped and not counted.
std::string printable_prefix(std::string_view text, std::size_t count);

// profiles.json: an object {"profiles": [...], "nextId": n}, or an array
// of the two. A profile is {"id", "name", "color", "created"} (or an array
// of three or four values); "created" may be absent and reads 0. A missing
// "profiles" reads as the default store's list, a missing "nextId" as 1.
const json::Record<Profile>& json_record(json::Tag<Profile>);
const json::Record<ProfileStore>& json_record(json::Tag<ProfileStore>);
ProfileStore stored_default(json::Tag<ProfileStore>);

// The profile as the UI and the internal pages see it: "id", "name",
// "color" and "created".
json::Value profile_to_json(const Profile& profile);
// Every profile of the store in that form, in the store's order.
json::Value profile_list_json(const ProfileStore& store);

}  // namespace orvel::profiles
