#include "win/cmd/run_shortcut.h"

#include <optional>

#include "win/app/tab_lifecycle.h"

namespace orvel::win {

void run_shortcut(App& app, ShortcutAction action, uint8_t /*index*/) {
  switch (action) {
    case ShortcutAction::NewTab: open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true); return;
    case ShortcutAction::CloseTab:
      if (app.win.tabs.active) close_tab(app, *app.win.tabs.active);
      return;
    default: return;
  }
}

}  // namespace orvel::win
