/*
 * Turns the fixed tables of search engines, accents, wallpapers and side-panel presets into JSON
 * lists, and offers small filters over history rows, tabs and profile records. The list builders
 * share `list_json` and differ only in how they encode a row; the removals share `drop_where` and
 * differ only in the field they compare.
 */
#include "win/cmd/page_lists.h"

#include <algorithm>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/helpers/helpers.h"
#include "core/omnibox/search_engines.h"
#include "core/sideapps/presets.h"

namespace orvel::win {
namespace {

// The count has to match the rows: too many do not compile, while too few leave entries with empty
// names and colours at the end.
constexpr std::array<AccentPreset, 7> kAccents{{
    {"Orvel xanh", "#3A7BD5"},
    {"Ngọc", "#2C8F8A"},
    {"Lá orvel", "#3B9154"},
    {"Cam đất", "#C8673A"},
    {"San hô", "#C95F59"},
    {"Hổ phách", "#C98A06"},
    {"Than chì", "#5B6675"},
}};

// `Row` cannot be deduced from a plain array or a vector, so callers pass a ready-made span.
template <class Row, class Encode>
json::Value list_json(std::span<const Row> rows, Encode encode) {
  // Starting from an explicit array makes an empty table come out as `[]`, not null.
  json::Value out = json::Value::array();
  for (const Row& row : rows) out.push_back(encode(row));
  return out;
}

// `field` is a pointer to the member that holds the profile id, which lets one template serve
// record types that name it differently.
template <class Record, class Field>
void drop_where(std::vector<Record>& records, std::string_view profile, Field field) {
  std::erase_if(records, [&](const Record& r) { return r.*field == profile; });
}

}  // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it.
std::span<const AccentPreset> accent_presets() {
  return kAccents;
}

std::span<const Wallpaper> wallpapers() {
  return kWallpapers;
}

json::Value engine_list_json() {
  return list_json(std::span<const omnibox::SearchEngine>(omnibox::kSearchEngines), [](const omnibox::SearchEngine& e) {
    return json::Value{{"id", e.id}, {"name", e.name}};
  });
}

json::Value accent_list_json() {
  return list_json(accent_presets(), [](const AccentPreset& a) {
    return json::Value{{"name", a.name}, {"color", a.color}};
  });
}

json::Value wallpaper_list_json() {
  return list_json(wallpapers(), [](const Wallpaper& w) { return json::Value{{"id", w.id}, {"name", w.name}}; });
}

json::Value side_preset_list_json() {
  return list_json(side_app_presets(), [](const SideAppPreset& p) {
    return json::Value{{"id", p.id}, {"name", p.name}, {"url", p.url}, {"kind", p.category}};
  });
}

std::vector<std::string> top_site_hosts(std::span<const history::HistoryRow> rows) {
  std::vector<std::string> hosts;
  // Two rows of the same site give its host twice, and a row without a host is skipped, so
  // positions here need not match those in `rows`.
  for (const history::HistoryRow& row : rows)
    if (std::optional<std::string> host = url_host(row.url)) hosts.push_back(std::move(*host));
  return hosts;
}

// Ids are collected, not pointers, so that the caller can close the tabs one by one while the tab
// list shrinks.
std::vector<uint64_t> profile_tab_ids(const tabs::TabStore& tabs, std::string_view profile) {
  std::vector<uint64_t> ids;
  for (const tabs::Tab& tab : tabs.tabs)
    if (tab.profile == profile) ids.push_back(tab.id);
  return ids;
}

void drop_profile_records(std::vector<profiles::Profile>& records, std::string_view profile) {
  drop_where(records, profile, &profiles::Profile::id);
}

// A space names its owner in `profile`, and several may name the same one; all of them go.
void drop_profile_records(std::vector<Space>& records, std::string_view profile) {
  drop_where(records, profile, &Space::profile);
}

}  // namespace orvel::win
