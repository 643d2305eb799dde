#include "core/settings/settings.h"

#include <unordered_map>

#include "core/filters/filter_catalogue.h"
#include "core/result.h"
#include "core/settings/settings_members.h"
#include "core/sideapps/presets.h"

namespace orvel {

Settings default_settings() {
  Settings settings;
  for (const auto& list : filter_catalogue())
    if (list.on_by_default) settings.filter_lists.emplace_back(list.id);
  settings.side_apps = default_side_apps();
  return settings;
}

Settings settings_read_base() {
  Settings settings = default_settings();
  settings.float_migrated = false;
  settings.last_run_version.clear();
  return settings;
}

std::optional<std::size_t> settings_key_index(std::string_view key) {
  static const std::unordered_map<std::string_view, std::size_t> kIndex = [] {
    std::unordered_map<std::string_view, std::size_t> index;
    for_each_settings_member([&](std::size_t i, const auto& member) { index.emplace(member.key, i); });
    return index;
  }();
  if (auto it = kIndex.find(key); it != kIndex.end()) return it->second;
  return std::nullopt;
}

std::string_view settings_key(std::size_t index) {
  std::string_view key;
  if (!visit_settings_member(index, [&](const auto& member) { key = member.key; }))
    broken_invariant("settings member number out of range");
  return key;
}

}  // namespace orvel
