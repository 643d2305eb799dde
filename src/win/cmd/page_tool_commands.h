#pragma once

// The tools the user turns on the page of the active tab: zoom, the web
// inspector, printing and find in page.

#include "core/ipc/cmd.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Zooms the active page by `delta` in tenths; 0 goes back to 100 %.
void handle_command(CommandEnv& env, const ipc::cmd::Zoom& cmd);
// The web inspector of the active page, or the settings switch that allows it.
void handle_command(CommandEnv& env, const ipc::cmd::DevTools& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Print& cmd);
// Opens the chrome page's find bar with the keyboard in it.
void handle_command(CommandEnv& env, const ipc::cmd::Find& cmd);
// The find bar's text, searched in the active page; only the chrome page
// sends it.
void handle_command(CommandEnv& env, const ipc::cmd::FindText& cmd);
// The find bar closed: the match is unselected and the page takes the keyboard.
void handle_command(CommandEnv& env, const ipc::cmd::FindClose& cmd);

}  // namespace orvel::win
