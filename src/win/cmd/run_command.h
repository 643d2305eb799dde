#pragma once

// The one way a command of the browser's own pages takes effect: it leaves
// a breadcrumb, brings forward the window of the tab it names, and runs its
// handler in the active window.

#include <string>

#include "core/ipc/cmd.h"
#include "core/ipc/ipc_source.h"
#include "win/app/app.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Runs one decoded command that came from `source`. Nothing is answered
// here: a command that replies does so through its handler.
void run_command(App& app, CommandServices& services, const ipc::Cmd& cmd, const ipc::IpcSource& source);

// The breadcrumb a command leaves: its source as logged and its name with
// the first letter in upper case ("Page(7) CloseTab"); the payload stays
// out. None for the commands sent many times a second (`contentInsets`,
// `popupKey`).
std::optional<std::string> command_breadcrumb(const ipc::Cmd& cmd, const ipc::IpcSource& source);

}  // namespace orvel::win
