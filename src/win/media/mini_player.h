#pragma once

// The floating mini player: a small always-on-top window of its own whose
// page shows the player card and sends the media commands. The browser
// sends it the media record, opens it from the loop after the event that
// asked for it, and remembers where the user moved it. Main thread only.

#include <string_view>

#include "core/ipc/cmd.h"
#include "platform/platform.h"
#include "win/app/app.h"

namespace orvel::win {

// Sends the media record, with the accent colour and the motion choice, to
// the mini player's page: only once the page said it is ready, and only
// when something besides the clock changed since the last message.
void push_media_state(App& app);

// A `miniPlayer` command: "open", "toggle", "close", "drag" (the window
// follows the mouse from the page's press) and "ready". Whatever the
// action, the loop wakes at once, so an opening is served right away.
void mini_player_command(App& app, std::string_view action);

// Opens the floating window and its page, when none is open.
void open_mini_player(App& app);
// Closes them, forgetting the page's state; nothing when none is open.
void close_mini_player(App& app);

// An event of the floating window: a move is remembered in the settings, a
// close request closes it, anything else is ignored. False when the event
// belongs to another window.
bool on_mini_player_window_event(App& app, const platform::WindowEvent& event);

// The commands the mini player's page sends; it may send no other.
bool mini_player_may_run(const ipc::Cmd& cmd);

}  // namespace orvel::win
