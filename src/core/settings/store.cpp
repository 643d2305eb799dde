/*
 * Loads and saves the settings record, passing each loaded one through settle_loaded_settings
 * before the caller gets it.
 */
#include "core/settings/store.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/paths/stored_json.h"
#include "core/settings/sanitize.h"

namespace orvel {
namespace {

std::filesystem::path settings_file() {
  return paths::data_dir() / "settings.json";
}

}  // namespace

void settle_loaded_settings(Settings& settings) {
  // Setting the mark makes this a one-time step: once saved, a later choice to turn floatChrome
  // off survives the next load.
  if (!settings.float_migrated) {
    settings.float_chrome = true;
    settings.float_migrated = true;
  }
  sanitize_settings(settings);
}

Settings load_settings() {
  Settings settings = paths::load_json<Settings>(settings_file());
  settle_loaded_settings(settings);
  return settings;
}

Status save_settings(const Settings& settings) {
  Status saved = paths::save_json(settings_file(), settings);
  if (!saved) log::error("orvel_browser::core::settings", fmt::format("lưu settings thất bại: {}", saved.message()));
  return saved;
}

}  // namespace orvel
