/*
 * Turns limits and their computed figures into the JSON the pages receive. The chip extends the
 * plain usage row, while the usage message works out the figures of each limit anew from the
 * record. Times used and allowed are in seconds, the limits themselves in minutes.
 */
#include "core/limits/limit_json.h"

#include <nlohmann/json.hpp>

namespace orvel::limits {
namespace {

constexpr LimitPreset kPresets[] = {
    {"facebook.com", "Facebook"}, {"youtube.com", "YouTube"}, {"tiktok.com", "TikTok"}, {"instagram.com", "Instagram"},
    {"x.com", "X (Twitter)"},     {"threads.com", "Threads"}, {"reddit.com", "Reddit"}, {"netflix.com", "Netflix"},
    {"twitch.tv", "Twitch"},      {"zalo.me", "Zalo"},
};

}  // namespace

std::span<const LimitPreset> limit_presets() {
  return kPresets;
}

json::Value usage_row_json(const LimitUsage& usage) {
  return {{"host", usage.host},
          {"state", limit_status_word(usage.status)},
          {"used", usage.used},
          {"allowed", usage.allowed},
          {"limit", usage.limit}};
}

json::Value limit_chip_json(const std::optional<LimitUsage>& usage) {
  // nullptr becomes JSON null, so the page can tell "no limit" from a limit with nothing left.
  if (!usage) return nullptr;
  json::Value row = usage_row_json(*usage);
  row["left"] = seconds_left(*usage);
  return row;
}

json::Value time_limit_json(const TimeLimit& limit) {
  return {{"host", limit.host}, {"minutes", limit.minutes}};
}

json::Value usage_json(std::span<const TimeLimit> limits, bool on, const sideapps::Usage& usage,
                       std::string_view date) {
  // Made an array explicitly, so that an empty list of limits goes out as [] and not as null.
  json::Value rows = json::Value::array();
  for (const TimeLimit& limit : limits) {
    const LimitUsage status = limit_status(usage, date, limit);
    rows.push_back({{"host", limit.host},
                    {"minutes", limit.minutes},
                    {"used", status.used},
                    {"allowed", status.allowed},
                    {"state", limit_status_word(status.status)}});
  }
  json::Value presets = json::Value::array();
  for (const LimitPreset& preset : kPresets) presets.push_back({{"host", preset.host}, {"name", preset.name}});
  // `on` is only reported: the rows are filled in the same way while limits are switched off.
  return {{"type", "usage"}, {"rows", std::move(rows)}, {"presets", std::move(presets)}, {"on", on}, {"day", date}};
}

}  // namespace orvel::limits
