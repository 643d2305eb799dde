/*
 * Describes the settings record to the json reader and writer, using a field list built at compile
 * time from kSettingsMembers. A read starts from settings_read_base, so absent keys keep its
 * values. The two key lookups walk the same member table, so a number found by one can be handed
 * to the other.
 */
#include "core/settings/settings.h"

#include <array>
#include <unordered_map>

#include "core/filters/filter_catalogue.h"
#include "core/result.h"
#include "core/settings/settings_members.h"

namespace orvel {
namespace {

template <std::size_t... I>
constexpr auto settings_fields(std::index_sequence<I...>) {
  return std::array<json::Field<Settings>, sizeof...(I)>{
      json::defaulted<std::get<I>(kSettingsMembers).field>(std::get<I>(kSettingsMembers).key)...};
}

constexpr auto kSettingsFields = settings_fields(std::make_index_sequence<kSettingsMemberCount>{});
constexpr json::Record<Settings> kSettingsRecord{"struct Settings", kSettingsFields, &settings_read_base};

}  // namespace

const json::Record<Settings>& json_record(json::Tag<Settings>) {
  return kSettingsRecord;
}

std::vector<std::string> default_filter_lists() {
  std::vector<std::string> ids;
  for (const auto& list : filter_catalogue())
    if (list.on_by_default) ids.emplace_back(list.id);
  return ids;
}

Settings default_settings() {
  return Settings{};
}

Settings settings_read_base() {
  Settings settings = default_settings();
  // Settings{} holds true here, which would make settle_loaded_settings pass over a record lacking
  // this key.
  settings.float_migrated = false;
  settings.last_run_version.clear();
  return settings;
}

std::optional<std::size_t> settings_key_index(std::string_view key) {
  // Built on the first call and then kept; the string_view keys point at literals, so they outlive
  // the map.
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
