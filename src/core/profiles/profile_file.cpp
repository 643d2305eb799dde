/*
 * Loads and saves the profile store, and on loading makes sure its next id is free. The ids in the
 * list and the folder names on disk both push `next_id` up, and nothing here lowers it below them.
 */
#include "core/profiles/profile_file.h"

#include <fmt/format.h>

#include <system_error>

#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/paths/stored_json.h"
#include "core/text/decimal.h"

namespace orvel::profiles {
namespace fs = std::filesystem;

namespace {

// The n of an id "p<n>" as the browser makes them (no sign, no leading zero).
std::optional<std::uint64_t> made_id_number(std::string_view id) {
  // "p12" gives 12; "default", "p" and "p07" give nothing.
  if (id.size() < 2 || id[0] != 'p' || (id[1] == '0' && id.size() > 2)) return std::nullopt;
  return text::parse_decimal_u64(id.substr(1));
}

void skip_past(ProfileStore& store, std::string_view id) {
  const std::optional<std::uint64_t> n = made_id_number(id);
  // With next id 1, "p4" raises it to 5. The largest number is passed over, as adding 1 would wrap
  // to 0.
  if (n && *n != UINT64_MAX && store.next_id <= *n) store.next_id = *n + 1;
}

fs::path profiles_file() {
  return paths::data_dir() / "profiles.json";
}

}  // namespace

void skip_taken_ids(ProfileStore& store, const fs::path& profiles_dir) {
  for (const Profile& profile : store.profiles) skip_past(store, profile.id);
  std::error_code ec;
  // A missing folder sets `ec`, and the loop then does not run.
  for (fs::directory_iterator it(profiles_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) skip_past(store, it->path().filename().string());
  }
}

ProfileStore load_profiles() {
  ProfileStore store = paths::load_json<ProfileStore>(profiles_file());
  // The replacement resets the next id to 1 as well, so the taken ids must be skipped after it.
  if (store.profiles.empty()) store = default_profiles();
  skip_taken_ids(store, paths::data_dir() / "Profiles");
  return store;
}

// The status can be dropped because write_profiles() has already logged a failure.
void save_profiles(const ProfileStore& store) {
  (void)write_profiles(store);
}

Status write_profiles(const ProfileStore& store) {
  Status saved = paths::save_json(profiles_file(), store);
  if (!saved.ok()) log::error("orvel_browser::core::profiles", fmt::format("lưu hồ sơ thất bại: {}", saved.message()));
  return saved;
}

}  // namespace orvel::profiles
