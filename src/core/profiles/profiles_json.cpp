/*
 * Describes the two profile types to the JSON codec through constant field tables and supplies the
 * default for a store that cannot be loaded. The same Profile table serves the stored file and the
 * JSON for the pages, so renaming a key there changes both and makes existing files unreadable.
 */
#include <nlohmann/json.hpp>

#include "core/json/json.h"
#include "core/profiles/profiles.h"

namespace orvel::profiles {
namespace {

constexpr json::Field<Profile> profile_fields[] = {
    json::required<&Profile::id>("id"),
    json::required<&Profile::name>("name"),
    json::required<&Profile::color>("color"),
    json::defaulted<&Profile::created>("created"),
};
constexpr json::Record<Profile> profile_record{"struct Profile", profile_fields};

constexpr json::Field<ProfileStore> store_fields[] = {
    json::defaulted<&ProfileStore::profiles>("profiles"),
    json::defaulted<&ProfileStore::next_id>("nextId"),
};
// default_profiles fills absent fields: {"nextId": 5} reads as the one default profile with next
// id 5.
constexpr json::Record<ProfileStore> store_record{"struct ProfileStore", store_fields, &default_profiles};

}  // namespace

const json::Record<Profile>& json_record(json::Tag<Profile>) {
  return profile_record;
}

const json::Record<ProfileStore>& json_record(json::Tag<ProfileStore>) {
  return store_record;
}

// Found by paths::stored_default() through the tag's type; without it a lost file would give a
// store with no profile.
ProfileStore stored_default(json::Tag<ProfileStore>) {
  return default_profiles();
}

json::Value profile_to_json(const Profile& profile) {
  return json::to_value(profile);
}

json::Value profile_list_json(const ProfileStore& store) {
  // Made an array at once, so an empty store gives [] and not null.
  json::Value out = json::Value::array();
  for (const Profile& profile : store.profiles) out.push_back(profile_to_json(profile));
  return out;
}

}  // namespace orvel::profiles
