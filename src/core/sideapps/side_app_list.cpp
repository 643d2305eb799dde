/*
 * Works on the list of pinned side panel apps, which the caller owns and passes in. add_side_app
 * only builds a checked entry, leaving the caller to insert it, while move_side_app reorders the
 * list in place. Lookups by id share find_app and take the first match.
 */
#include "core/sideapps/side_app_list.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/helpers/helpers.h"
#include "core/sideapps/presets.h"
#include "core/sideapps/side_url.h"
#include "core/text/slug.h"
#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr std::size_t kMaxNameChars = 40;

// A template so that a const list yields a const iterator and a mutable one an iterator
// move_side_app can erase through.
template <class Apps>
auto find_app(Apps& apps, std::string_view id) {
  return std::find_if(apps.begin(), apps.end(), [&](const SideApp& app) { return app.id == id; });
}

bool has_id(const std::vector<SideApp>& apps, std::string_view id) {
  return find_app(apps, id) != apps.end();
}

// The first of base, base-2, base-3 … that no pinned app and no preset uses.
std::string free_id(const std::string& base, const std::vector<SideApp>& apps) {
  // Preset ids count as taken even when not pinned, so a custom app cannot block a preset from
  // being added later.
  const auto taken = [&](const std::string& id) { return has_id(apps, id) || side_app_preset(id).has_value(); };
  if (!taken(base)) return base;
  for (uint64_t n = 2;; ++n)
    if (std::string id = fmt::format("{}-{}", base, n); !taken(id)) return id;
}

}  // namespace

const SideApp* find_side_app(const std::vector<SideApp>& apps, std::string_view id) {
  const auto it = find_app(apps, id);
  // Points into the vector, so it is valid only until the list changes.
  return it == apps.end() ? nullptr : &*it;
}

Result<SideApp> add_side_app(const std::optional<std::string>& preset, const std::optional<std::string>& name,
                             const std::optional<std::string>& url, const std::vector<SideApp>& apps) {
  if (apps.size() >= kMaxSideApps) return fail(fmt::format("Thanh bên chứa tối đa {} ứng dụng.", kMaxSideApps));
  // An unknown preset id is no error; it falls through to the custom address.
  if (const auto known = preset ? side_app_preset(*preset) : std::nullopt) {
    if (has_id(apps, known->id)) return fail(fmt::format("{} đã có trên thanh bên.", known->name));
    return SideApp{std::string(known->id), std::string(known->name), std::string(known->url)};
  }
  const std::optional<std::string> address = normalize_side_url(url.value_or(""));
  if (!address) return fail("Địa chỉ không hợp lệ — ví dụ: chat.zalo.me");
  // Compares the normalised address, so different spellings that normalise alike count as
  // duplicates.
  if (std::any_of(apps.begin(), apps.end(), [&](const SideApp& app) { return app.url == *address; }))
    return fail("Địa chỉ này đã có trên thanh bên.");
  const std::string host = side_app_host_key(*address);
  std::string base = text::slugify(host);
  // Keeps the id from being empty when the host leaves nothing to make a slug of.
  if (base.empty()) base = "app";
  const std::string given_name = name.value_or("");
  const std::string_view given = text::trim_unicode_space(given_name);
  return SideApp{free_id(base, apps), given.empty() ? host : take_chars(given, kMaxNameChars), *address};
}

bool move_side_app(std::vector<SideApp>& apps, std::string_view id, int32_t delta) {
  const auto it = find_app(apps, id);
  if (it == apps.end()) return false;
  const int64_t from = it - apps.begin();
  // The sum is done in 64 bits, so a large delta cannot overflow. With four apps, position 1 and
  // delta 5 give 6, clamped to 3.
  const int64_t target = std::clamp<int64_t>(from + delta, 0, static_cast<int64_t>(apps.size()) - 1);
  if (target == from) return false;
  SideApp moved = std::move(*it);
  apps.erase(it);
  // The target counts places after the removal: moving 1 to 3 among four apps leaves three, and
  // inserting at 3 puts it last.
  apps.insert(apps.begin() + target, std::move(moved));
  return true;
}

std::optional<std::string> side_app_url(const std::optional<std::string>& address, const std::vector<SideApp>& apps,
                                        std::string_view id) {
  if (address) return address;
  const SideApp* app = find_side_app(apps, id);
  if (!app) return std::nullopt;
  return app->url;
}

}  // namespace orvel
