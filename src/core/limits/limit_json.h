#pragma once

// What the pages are told of time limits: the limit row of a site, the
// state snapshot's `limit`, and the settings page's usage message.

#include <optional>
#include <span>
#include <string_view>

#include "core/json/value.h"
#include "core/limits/limit_status.h"
#include "core/settings/nested.h"
#include "core/sideapps/usage.h"

namespace orvel::limits {

// A popular site offered as a one-click limit.
struct LimitPreset {
  std::string_view host;
  std::string_view name;
};

// The ten presets, in the order the settings page shows them.
std::span<const LimitPreset> limit_presets();

// {host, state, used, allowed, limit}.
json::Value usage_row_json(const LimitUsage& usage);

// The limit row with `left` (seconds, never below 0), or null when no limit
// applies: the chrome's limit chip.
json::Value limit_chip_json(const std::optional<LimitUsage>& usage);

// {host, minutes}.
json::Value time_limit_json(const TimeLimit& limit);

// {type: "usage", rows, presets, on, day}: one row per limit, in list
// order, with its figures on `date`.
json::Value usage_json(std::span<const TimeLimit> limits, bool on, const sideapps::Usage& usage, std::string_view date);

}  // namespace orvel::limits
