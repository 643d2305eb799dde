/*
 * Holds the built-in side panel apps as constant data and derives the starting list of a new
 * settings record from it. default_side_apps looks each default id up through side_app_preset, so
 * names and addresses are written down only once.
 */
#include "core/sideapps/presets.h"

#include <array>
#include <string>

namespace orvel {
namespace {

// Being constexpr, the table is ready even if a Settings object is built during static
// initialisation. The ids are also reserved: free_id in side_app_list.cpp will not give one to a
// custom app.
constexpr std::array<SideAppPreset, 16> kPresets{{
    {"messenger", "Messenger", "https://www.messenger.com/", "chat"},
    {"zalo", "Zalo", "https://chat.zalo.me/", "chat"},
    {"telegram", "Telegram", "https://web.telegram.org/", "chat"},
    {"whatsapp", "WhatsApp", "https://web.whatsapp.com/", "chat"},
    {"discord", "Discord", "https://discord.com/app", "chat"},
    {"spotify", "Spotify", "https://open.spotify.com/", "music"},
    {"ytmusic", "YouTube Music", "https://music.youtube.com/", "music"},
    {"soundcloud", "SoundCloud", "https://soundcloud.com/", "music"},
    {"zingmp3", "Zing MP3", "https://zingmp3.vn/", "music"},
    {"facebook", "Facebook", "https://www.facebook.com/", "social"},
    {"instagram", "Instagram", "https://www.instagram.com/", "social"},
    {"tiktok", "TikTok", "https://www.tiktok.com/", "social"},
    {"x", "X", "https://x.com/", "social"},
    {"gmail", "Gmail", "https://mail.google.com/", "work"},
    {"calendar", "Lịch Google", "https://calendar.google.com/", "work"},
    {"notion", "Notion", "https://www.notion.so/", "work"},
}};

constexpr std::array<std::string_view, 4> kDefaultIds{"messenger", "zalo", "telegram", "spotify"};

}  // namespace

std::span<const SideAppPreset> side_app_presets() {
  return kPresets;
}

std::optional<SideAppPreset> side_app_preset(std::string_view id) {
  // Returns a copy whose views point at literals, so it stays valid for the whole run.
  for (const auto& preset : kPresets)
    if (preset.id == id) return preset;
  return std::nullopt;
}

std::vector<SideApp> default_side_apps() {
  std::vector<SideApp> apps;
  // An id without a preset is skipped, so a misspelt one would shorten the list without an error.
  for (std::string_view id : kDefaultIds)
    if (auto preset = side_app_preset(id))
      apps.push_back({std::string(preset->id), std::string(preset->name), std::string(preset->url)});
  return apps;
}

}  // namespace orvel
