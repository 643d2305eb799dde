/*
 * Answers the update commands by starting a check, putting off a version or opening the download
 * page.
 */
#include "win/cmd/update_commands.h"

#include "core/profiles/profiles.h"
#include "core/update/release_values.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_list.h"
#include "win/update/update_flow.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::CheckUpdate&) {
  check_update(env.app, true);
}

void handle_command(CommandEnv& env, const ipc::cmd::UpdateSnooze&) {
  App& app = env.app;
  // The version is stored rather than a plain flag, so the snooze names one release only.
  app.updates.snoozed_version = app.updates.status.version;
  // The chip learns of it with the next state.
  for_each_window(app, [&] { app.win.state_dirty = true; });
  env.services.close_popup(app);
}

void handle_command(CommandEnv& env, const ipc::cmd::UpdateDownloadPage&) {
  // The `false` and `true` passed below ask for a normal tab, shown in front.
  env.services.close_popup(env.app);
  (void)open_tab(env.app, std::string(update::kDownloadPage), profiles::default_profile_id(env.app.profiles), false,
                 std::nullopt, true);
}

}  // namespace orvel::win
