/*
 * Forwards media and mini player commands to the app's services; only the media call also passes
 * on who sent it.
 */
#include "win/cmd/media_commands.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::Media& cmd) {
  env.services.media_command(env.app, cmd.action, cmd.id, cmd.value, env.source);
}

void handle_command(CommandEnv& env, const ipc::cmd::MiniPlayer& cmd) {
  env.services.mini_player_command(env.app, cmd.action);
}

}  // namespace orvel::win
