#pragma once

#include <filesystem>

#include "core/profiles/profiles.h"

namespace orvel::profiles {

// profiles.json in the data directory; the default store when it is
// missing, unreadable or holds no profile. Its next id is raised past every
// Profiles/p<n> folder, so that a new profile never opens the data of a
// profile that a lost or unreadable file no longer lists.
ProfileStore load_profiles();

// Writes profiles.json; a failure is logged.
void save_profiles(const ProfileStore& store);
// The same, giving the failure.
Status write_profiles(const ProfileStore& store);

// Raises `next_id` past every id "p<n>" of the store and every folder
// Profiles/p<n> under `profiles_dir`.
void skip_taken_ids(ProfileStore& store, const std::filesystem::path& profiles_dir);

}  // namespace orvel::profiles
