#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/settings/nested.h"

namespace orvel {

// The side panel holds at most this many apps.
inline constexpr std::size_t kMaxSideApps = 12;

// The app to pin for a preset id (when it names a preset) or else for a
// custom name and address, checked against the apps pinned already; the
// error is the message the user sees. The list is not changed.
Result<SideApp> add_side_app(const std::optional<std::string>& preset, const std::optional<std::string>& name,
                             const std::optional<std::string>& url, const std::vector<SideApp>& apps);

// Moves the first app with `id` by `delta` places, clamped to the ends of
// the list; true when it changed place.
bool move_side_app(std::vector<SideApp>& apps, std::string_view id, int32_t delta);

// The first app with `id`, or none.
const SideApp* find_side_app(const std::vector<SideApp>& apps, std::string_view id);

// The address an app's view opens: `address` when given, else the address
// of the app with `id`, else nothing.
std::optional<std::string> side_app_url(const std::optional<std::string>& address, const std::vector<SideApp>& apps,
                                        std::string_view id);

}  // namespace orvel
