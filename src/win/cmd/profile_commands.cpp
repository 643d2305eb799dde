/*
 * Changes the profile list, then hands the written list to note_save and pushes it to the internal
 * pages; deletion is passed on whole to delete_profile.
 */
#include "win/cmd/profile_commands.h"

#include "core/profiles/profile_file.h"
#include "core/profiles/profiles.h"
#include "win/app/save_notice.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/delete_profile.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::CreateProfile& cmd) {
  App& app = env.app;
  const profiles::Profile created = profiles::create_profile(app.profiles, cmd.name, cmd.color);
  note_save(app, saved_data::kProfiles, profiles::write_profiles(app.profiles));
  // The new tab is opened by the created profile's id, so the profile has to be in the list first.
  open_tab(app, std::nullopt, created.id, false, std::nullopt, true);
  env.services.push_settings(app);
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::UpdateProfile& cmd) {
  App& app = env.app;
  // A false result leaves before the save, so an unknown id causes no write and no push.
  if (!profiles::update_profile(app.profiles, cmd.id, cmd.name, cmd.color)) return;
  note_save(app, saved_data::kProfiles, profiles::write_profiles(app.profiles));
  env.services.push_settings(app);
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::DeleteProfile& cmd) {
  delete_profile(env, cmd.id);
}

}  // namespace orvel::win
