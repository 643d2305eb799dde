/*
 * Finds which hosts lack an icon file and hands them to a single background job.
 * `icon_fetch_running` guards it from the start until site_icons_fetched clears it.
 */
#include "win/app/site_icons.h"

#include <string_view>
#include <system_error>

#include "core/images/site_icon_path.h"
#include "core/log/log.h"
#include "core/paths/paths.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

}  // namespace

std::filesystem::path site_icons_dir() {
  return paths::data_dir() / "site-icons";
}

void fetch_site_icons(App& app, const std::vector<std::string>& hosts) {
  const std::filesystem::path folder = site_icons_dir();
  std::vector<std::string> missing;
  for (const std::string& host : hosts) {
    const std::optional<std::filesystem::path> file = images::site_icon_path(folder, host);
    std::error_code ignored;
    // A host without a usable path is skipped; a file that cannot be checked counts as missing,
    // because exists() then returns false.
    if (file && !std::filesystem::exists(*file, ignored)) missing.push_back(host);
  }
  // Hosts asked for during a running job are not queued: a later call has to name them again.
  if (missing.empty() || app.icon_fetch_running || !app.icons) return;
  app.icon_fetch_running = true;
  if (app.icons->fetch_site_icons(folder, std::move(missing), app.proxy)) return;
  // A job that could not start will never report: the mark goes again.
  app.icon_fetch_running = false;
  log::error(kTarget, "failed to spawn thread");
}

void site_icons_fetched(App& app) {
  app.icon_fetch_running = false;
}

}  // namespace orvel::win
