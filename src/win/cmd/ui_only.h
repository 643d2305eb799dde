#pragma once

// The commands that belong to the browser's own window pages — the chrome
// page and the popup layer: their start, layout and window controls, tab
// drags, hover previews and the popup layer itself. A page in a tab, even
// one of the browser's own, never sends them.

#include "core/ipc/cmd.h"

namespace orvel::win {

bool ui_only(const ipc::Cmd& cmd);

}  // namespace orvel::win
