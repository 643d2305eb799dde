/*
 * Builds the recovery page's data from the app's current state and sends it to the internal pages;
 * nothing is cached, so each send reflects the settings of that moment.
 */
#include "win/app/recovery_page.h"

#include <nlohmann/json.hpp>

#include "core/paths/paths.h"
#include "win/app/crash_offer.h"
#include "win/app/page_post.h"

namespace orvel::win {

json::Value recovery_page_data(const App& app) {
  const bool crashed = app.recovery.has_value();
  // Made an array explicitly, so that without a crash the page gets an empty list and not null.
  json::Value disabled = json::Value::array();
  // Stays null when there was no crash, or a crash without a report.
  json::Value report = nullptr;
  if (crashed) {
    for (const std::string& name : app.recovery->disabled) disabled.push_back(name);
    if (app.recovery->report) report = *app.recovery->report;
  }
  const Settings& s = app.settings;
  return {{"type", "recovery"},
          {"version", ORVEL_VERSION},
          {"crashed", crashed},
          {"safeMode", app.safe_mode},
          {"disabled", std::move(disabled)},
          {"report", std::move(report)},
          {"restorable", restorable_crashed_tabs(app).value_or(0)},
          {"features",
           {{"tabPreviews", s.tab_previews},
            {"thumbnails", s.thumbnails},
            {"tabMemory", s.tab_memory},
            {"pageFrames", s.frames_off_runtime.empty()}}},
          {"logDir", paths::path_text(paths::logs_dir())}};
}

// Changes no setting itself: the caller must have made its change first, or the pages get the old
// values again.
void reenable_feature(App& app) {
  broadcast_to_internal_pages(app, recovery_page_data(app));
}

}  // namespace orvel::win
