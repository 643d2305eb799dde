#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/settings/nested.h"

namespace orvel {

// A built-in suggestion for the side panel.
struct SideAppPreset {
  std::string_view id;
  std::string_view name;
  std::string_view url;
};

// The preset with exactly this id (case-sensitive), if any.
std::optional<SideAppPreset> side_app_preset(std::string_view id);

// The apps a fresh settings record starts with: messenger, zalo, telegram
// and spotify, in that order.
std::vector<SideApp> default_side_apps();

}  // namespace orvel
