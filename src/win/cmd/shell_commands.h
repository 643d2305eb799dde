#pragma once

// Commands about the window itself: the chrome page's start-up and layout
// reports, the window buttons, shortcuts named by the page and split view.

#include <optional>

#include "core/ipc/cmd_window.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The chrome page has loaded: it gets a full state snapshot.
void handle_command(CommandEnv& env, const ipc::cmd::Ready& cmd);
// Where the chrome page's content area lies and the chrome page's own
// viewport width, from which its display scale follows.
void handle_command(CommandEnv& env, const ipc::cmd::ContentInsets& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Window& cmd);
// Posts the named shortcut to the loop; an unknown name does nothing.
void handle_command(CommandEnv& env, const ipc::cmd::Shortcut& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::Split& cmd);

// The chrome page's display scale for a window `window_pt` points wide
// whose chrome page reports a viewport `vw` CSS pixels wide: 1 unless the
// two differ by more than 3 %, within 0.5 to 3, to two decimals.
double chrome_ui_scale(double window_pt, std::optional<double> vw);

}  // namespace orvel::win
