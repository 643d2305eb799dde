// What the mini player's page asks of the browser.

#include <variant>

#include "win/media/mini_player.h"

namespace orvel::win {

void mini_player_command(App& app, std::string_view action) {
  MediaState& media = app.media;
  if (action == "open") {
    if (!media.mini_window) app.mini_player_requested = true;
  } else if (action == "toggle") {
    if (media.mini_window)
      close_mini_player(app);
    else
      app.mini_player_requested = true;
  } else if (action == "close") {
    close_mini_player(app);
  } else if (action == "drag") {
    // Without a window manager the window stays where it is.
    if (media.mini_window) (void)media.mini_window->begin_move_drag();
  } else if (action == "ready") {
    media.mini_ready = true;
    media.mini_pushed.clear();
    push_media_state(app);
  }
  app.win.deadline = app.platform.now();
}

bool mini_player_may_run(const ipc::Cmd& cmd) {
  return std::holds_alternative<ipc::cmd::Media>(cmd) || std::holds_alternative<ipc::cmd::MiniPlayer>(cmd) ||
         std::holds_alternative<ipc::cmd::UiError>(cmd);
}

}  // namespace orvel::win
