#pragma once

// Commands that load pages: typed input, addresses asked for by the
// browser's pages, history steps, reload, stop and the home page. Typed
// text goes through the address bar's resolution with the search engine
// setting; text it refuses loads nothing.

#include "core/ipc/cmd_window.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::Navigate& cmd);
// From an internal page, the address replaces that page (or opens beside
// it); otherwise it loads in the active tab or a new one.
void handle_command(CommandEnv& env, const ipc::cmd::OpenUrl& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Back& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Forward& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Reload& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Stop& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Home& cmd);

}  // namespace orvel::win
