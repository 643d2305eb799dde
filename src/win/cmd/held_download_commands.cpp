/*
 * Passes the user's answer on to the held downloads it names by id.
 */
#include "win/cmd/held_download_commands.h"

#include "win/downloads/held_downloads.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::AnswerDownloads& cmd) {
  answer_held_downloads(env.app, cmd.id, cmd.allow);
}

}  // namespace orvel::win
