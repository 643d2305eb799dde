#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/settings/nested.h"

namespace orvel {

// A built-in suggestion for the side panel.
struct SideAppPreset {
  std::string_view id;
  std::string_view name;
  std::string_view url;
  std::string_view category;  // "chat", "music", "social" or "work"
};

// Every preset, in the order the settings page offers them.
std::span<const SideAppPreset> side_app_presets();

// The preset with exactly this id (case-sensitive), if any.
std::optional<SideAppPreset> side_app_preset(std::string_view id);

// The apps a fresh settings record starts with: messenger, zalo, telegram
// and spotify, in that order.
std::vector<SideApp> default_side_apps();

}  // namespace orvel
