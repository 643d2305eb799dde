#include "win/mod/browser_loop.h"

#include "win/cmd/ui_message.h"

namespace orvel::win {

void BrowserLoop::user_event(App& app, AppEvent&& event) {
  if (auto* shell = std::get_if<AppEvent::ShellIpc>(&event.value))
    (void)run_ui_message(app, commands_, shell->text, FromChrome{shell->window});
}

void BrowserLoop::tick(App&) {}

}  // namespace orvel::win
