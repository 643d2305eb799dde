#pragma once

// The data a browser's own page asks for once it has loaded: each page
// holds nothing of its own and gets everything it shows from here.

#include <cstdint>
#include <string_view>

#include "core/ipc/cmd_popup.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// Sends the page in tab `tab` of the active window its messages: `ui`
// first, whatever the page, then the data of the page named `page` (the
// name compared byte for byte). A tab of another window gets nothing.
void page_ready(CommandEnv& env, uint64_t tab, std::string_view page);

// Only the pages in tabs may ask.
void handle_command(CommandEnv& env, const ipc::cmd::PageReady& cmd);

}  // namespace orvel::win
