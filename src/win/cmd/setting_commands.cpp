/*
 * Hands the page's key and value on to set_setting, which decides whether they are taken.
 */
#include "win/cmd/setting_commands.h"

#include "win/cmd/set_setting.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::SetSetting& cmd) {
  set_setting(env, cmd.key, cmd.value);
}

}  // namespace orvel::win
