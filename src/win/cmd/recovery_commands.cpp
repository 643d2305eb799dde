/*
 * Handles the recovery page's buttons; switching a feature back on changes the setting, clears its
 * mark in the recovery record and then refreshes pages and measurements.
 */
#include "win/cmd/recovery_commands.h"

#include <algorithm>

#include "core/paths/paths.h"
#include "win/app/recovery_page.h"
#include "win/cmd/crash_restore.h"
#include "win/sys/native.h"
#include "win/tasks/measurement.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::RestoreCrashedSession&) {
  restore_crashed_session(env);
}

void handle_command(CommandEnv& env, const ipc::cmd::OpenLogs&) {
  open_path(env.app.platform, paths::logs_dir().string());
}

void handle_command(CommandEnv& env, const ipc::cmd::ReenableFeature& cmd) {
  App& app = env.app;
  Settings& s = app.settings;
  if (cmd.name == "tabPreviews") {
    s.tab_previews = true;
  } else if (cmd.name == "thumbnails") {
    s.thumbnails = true;
  } else if (cmd.name == "tabMemory") {
    s.tab_memory = true;
  } else if (cmd.name == "pageFrames") {
    // Page frames have no on/off switch here: emptying the list of runtimes they are off for turns
    // them back on.
    s.frames_off_runtime.clear();
  } else {
    return;
  }
  // The recovery record is optional; when there is one, the feature must leave its disabled list
  // too.
  if (app.recovery) std::erase(app.recovery->disabled, cmd.name);
  app.settings_dirty = true;
  env.services.push_settings(app);
  app.win.state_dirty = true;
  reenable_feature(app);
  request_tasks(app, std::nullopt);
}

}  // namespace orvel::win
