#include "core/settings/set_setting.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/log/log.h"
#include "core/settings/sanitize.h"
#include "core/settings/settings_json.h"

namespace orvel {
namespace {

// The command handler owns these warnings.
constexpr std::string_view kTarget = "orvel_browser::win::commands";

// Written only by the browser itself: the filter updater's clock and the
// window geometry saved at quit.
bool refused_key(std::string_view key) {
  return key == "lastFilterUpdate" || key == "window";
}

}  // namespace

bool set_setting(Settings& settings, std::string_view key, json::Value value) {
  json::Value object = settings_to_value(settings);
  const auto member = object.find(key);
  if (member == object.end() || refused_key(key)) {
    log::warn(kTarget, fmt::format("setting không hợp lệ: {}", key));
    return false;
  }
  *member = std::move(value);
  auto changed = settings_from_value(std::move(object));
  if (!changed) {
    log::warn(kTarget, fmt::format("giá trị setting {} không hợp lệ: {}", key, changed.message()));
    return false;
  }
  sanitize_settings(*changed);
  settings = std::move(*changed);
  return true;
}

}  // namespace orvel
