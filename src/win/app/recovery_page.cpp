#include "win/app/recovery_page.h"

#include <nlohmann/json.hpp>

#include "core/paths/paths.h"
#include "core/tabs/restore.h"
#include "core/tabs/session_file.h"
#include "core/vault/sealed.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

uint64_t restorable_in(std::span<const tabs::SavedTab> tabs) {
  uint64_t count = 0;
  for (const tabs::SavedTab& tab : tabs)
    if (tabs::is_web_address(tab.url)) ++count;
  return count;
}

// Read without side effects: a damaged file is left for the restore to
// set aside.
uint64_t crashed_session_tabs() {
  vault::ReadResult opened = vault::read_sealed_file(paths::data_dir() / "session.crashed.json");
  if (!opened.ok()) return 0;
  auto read = tabs::read_session_text(opened.value(), "session.crashed.json");
  return read ? restorable_tabs(read->session) : 0;
}

}  // namespace

uint64_t restorable_tabs(const tabs::SavedSession& session) {
  uint64_t count = restorable_in(session.tabs);
  for (const tabs::SavedWindow& window : session.windows) count += restorable_in(window.tabs);
  return count;
}

json::Value recovery_page_data(const App& app) {
  const bool crashed = app.recovery.has_value();
  json::Value disabled = json::Value::array();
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
          {"restorable", crashed_session_tabs()},
          {"features",
           {{"tabPreviews", s.tab_previews},
            {"thumbnails", s.thumbnails},
            {"tabMemory", s.tab_memory},
            {"pageFrames", s.frames_off_runtime.empty()}}},
          {"logDir", paths::path_text(paths::logs_dir())}};
}

void reenable_feature(App& app) {
  broadcast_to_internal_pages(app, recovery_page_data(app));
}

}  // namespace orvel::win
