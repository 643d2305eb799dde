#pragma once

// The browser's fixed tables as the settings and new-tab pages list them,
// and the small list operations behind those pages and profile deletion.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/history_queries.h"
#include "core/json/value.h"
#include "core/profiles/profiles.h"
#include "core/settings/nested.h"
#include "core/settings/wallpapers.h"
#include "core/tabs/store.h"

namespace orvel::win {

// Accent presets and new-tab wallpapers, in the order the pages offer them.
struct AccentPreset {
  std::string_view name;
  std::string_view color;
};
std::span<const AccentPreset> accent_presets();
std::span<const Wallpaper> wallpapers();

// [{id, name}] of the search engines; [{name, color}] of the accents;
// [{id, name}] of the wallpapers; [{id, name, url, kind}] of the side-panel
// presets, `kind` being the category. Each in its table's order.
json::Value engine_list_json();
json::Value accent_list_json();
json::Value wallpaper_list_json();
json::Value side_preset_list_json();

// The host of each row's address in row order, repeats kept; rows without
// a host give none.
std::vector<std::string> top_site_hosts(std::span<const history::HistoryRow> rows);

// The ids of the profile's tabs, in tab order, private ones included: a
// deleted profile leaves no tab behind.
std::vector<uint64_t> profile_tab_ids(const tabs::TabStore& tabs, std::string_view profile);

// Removes the profile's record, or every space of the profile; the others
// keep their order.
void drop_profile_records(std::vector<profiles::Profile>& records, std::string_view profile);
void drop_profile_records(std::vector<Space>& records, std::string_view profile);

}  // namespace orvel::win
