#pragma once

// The media controls of the now-playing card, the mini player and the tab
// previews: a player is muted, brought forward, or told what to do.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ipc/ipc_source.h"
#include "win/app/app.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// A `media` command for the player `key`. "mute" flips the tab's sound
// without bringing its window forward; "focus" brings its window to the
// front and shows the tab; any other action goes to the page, which answers
// with a new report. A player that is gone is left alone (mute still sends
// the unchanged state to the mini player).
void media_command(App& app, CommandServices& services, std::string_view action, uint64_t key,
                   std::optional<double> value, const ipc::IpcSource& source);

}  // namespace orvel::win
