#include "win/cmd/page_feeds.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/text/utf8.h"

namespace orvel::win {

std::string default_download_dir() {
  const std::string home = paths::home_dir();
  if (home.empty()) return {};
  return paths::path_text(std::filesystem::path(home) / "Downloads");
}

std::string download_dir(const Settings& settings) {
  if (!text::trim_unicode_space(settings.download_dir).empty()) return settings.download_dir;
  return default_download_dir();
}

json::Value downloads_page_json(const App& app) {
  return {{"type", "downloads"},
          {"items", json::Value::array()},
          {"dir", download_dir(app.settings)},
          {"now", log::epoch_ms_now()}};
}

json::Value tasks_json(const App& app) {
  const bool available = app.settings.tab_memory && !app.safe_mode;
  const char* reason = app.safe_mode ? "safeMode" : !app.settings.tab_memory ? "disabled" : "";
  return {{"type", "tasks"},
          {"available", available},
          {"measured", false},
          {"reason", reason},
          {"rows", json::Value::array()},
          {"totals", {{"memory", 0}, {"cpu", nullptr}, {"processes", 0}, {"tabs", 0}}},
          {"tabs", json::Value::array()}};
}

json::Value extensions_json(const App&, std::string_view profile) {
  return {{"type", "extensions"}, {"profile", std::string(profile)}, {"items", json::Value::array()}};
}

json::Value update_status_json() {
  return {{"phase", "idle"}, {"current", ORVEL_VERSION}, {"version", ""},  {"notes", ""}, {"received", 0}, {"total", 0},
          {"message", ""},   {"checkedAt", 0},           {"manual", false}};
}

}  // namespace orvel::win
