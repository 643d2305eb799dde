#pragma once

// The user's answer whether a site may download several files by itself.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::AnswerDownloads& cmd);

}  // namespace orvel::win
