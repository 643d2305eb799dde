#include "core/sideapps/presets.h"

#include <array>
#include <string>

namespace orvel {
namespace {

constexpr std::array<SideAppPreset, 4> kPresets{{
    {"messenger", "Messenger", "https://www.messenger.com/"},
    {"zalo", "Zalo", "https://chat.zalo.me/"},
    {"telegram", "Telegram", "https://web.telegram.org/"},
    {"spotify", "Spotify", "https://open.spotify.com/"},
}};

constexpr std::array<std::string_view, 4> kDefaultIds{"messenger", "zalo", "telegram", "spotify"};

}  // namespace

std::optional<SideAppPreset> side_app_preset(std::string_view id) {
  for (const auto& preset : kPresets)
    if (preset.id == id) return preset;
  return std::nullopt;
}

std::vector<SideApp> default_side_apps() {
  std::vector<SideApp> apps;
  for (std::string_view id : kDefaultIds)
    if (auto preset = side_app_preset(id))
      apps.push_back({std::string(preset->id), std::string(preset->name), std::string(preset->url)});
  return apps;
}

}  // namespace orvel
