/*
 * Creates, changes and looks up profiles in a ProfileStore held by the caller. Names and colours
 * pass through the same two filters on creation and on update, but a refused value is replaced by
 * a generated one in the first case and leaves the old one in the second. These functions change
 * memory only, so the caller has to save the store afterwards.
 */
#include "core/profiles/profiles.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "core/settings/colour.h"
#include "core/text/utf8.h"

namespace orvel::profiles {
namespace {

constexpr std::size_t name_limit = 40;

bool acceptable_color(const std::optional<std::string>& color) {
  return color && check_hex_color(*color) && !is_rejected_hue(*color);
}

// Trimmed before the cut, so leading spaces do not use up the limit, which counts characters and
// not bytes.
std::string clean_name(std::string_view name) {
  return printable_prefix(text::trim_unicode_space(name), name_limit);
}

std::uint64_t now_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A clock set before 1970 gives a negative count, which would turn into a huge unsigned number.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

ProfileStore default_profiles() {
  return {{{"default", "Cá nhân", std::string(kProfilePalette[0]), 0}}, 1};
}

Profile create_profile(ProfileStore& store, std::string_view name, const std::optional<std::string>& color) {
  // Taken before the append. With just the default profile it is 1, so the new one gets palette
  // colour 1 and the name "Hồ sơ 2", though its id may be "p1". At 8 profiles the colours start
  // over from the first.
  const std::size_t before = store.profiles.size();
  Profile profile;
  profile.id = 'p' + std::to_string(store.next_id);
  ++store.next_id;
  profile.color = acceptable_color(color) ? *color : std::string(kProfilePalette[before % kProfilePalette.size()]);
  profile.name = clean_name(name);
  if (profile.name.empty()) profile.name = "Hồ sơ " + std::to_string(before + 1);
  profile.created = now_ms();
  store.profiles.push_back(profile);
  return profile;
}

bool update_profile(ProfileStore& store, std::string_view id, const std::optional<std::string>& name,
                    const std::optional<std::string>& color) {
  const auto found = std::find_if(store.profiles.begin(), store.profiles.end(),
                                  [&](const Profile& profile) { return profile.id == id; });
  if (found == store.profiles.end()) return false;
  Profile* profile = &*found;
  if (name) {
    std::string cleaned = clean_name(*name);
    // A name that cleans to nothing keeps the old one, and the call still returns true.
    if (!cleaned.empty()) profile->name = std::move(cleaned);
  }
  if (acceptable_color(color)) profile->color = *color;
  return true;
}

// The pointer leads into the store's vector, so adding or removing a profile can invalidate it.
const Profile* find_profile(const ProfileStore& store, std::string_view id) {
  for (const Profile& profile : store.profiles)
    if (profile.id == id) return &profile;
  return nullptr;
}

std::string default_profile_id(const ProfileStore& store) {
  return store.profiles.empty() ? "default" : store.profiles.front().id;
}

std::string printable_prefix(std::string_view text, std::size_t count) {
  std::string kept;
  std::size_t taken = 0;
  for (std::size_t at = 0; at < text.size() && taken < count;) {
    // An ill-formed byte counts as one character of length 1, so the scan carries on behind it.
    const auto cp = text::decode_utf8(text, at);
    const std::size_t length = cp ? cp->length : 1;
    const char32_t c = cp ? cp->value : 0xFFFD;
    if (!(c <= 0x1F || (c >= 0x7F && c <= 0x9F))) {
      kept.append(text.substr(at, length));
      ++taken;
    }
    at += length;
  }
  return kept;
}

}  // namespace orvel::profiles
