#include "win/cmd/run_shortcut.h"

#include <optional>

#include "win/app/split_layout.h"
#include "win/app/split_view.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {

void run_shortcut(App& app, ShortcutAction action, uint8_t /*index*/) {
  switch (action) {
    case ShortcutAction::NewTab: open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true); return;
    case ShortcutAction::CloseTab:
      if (app.win.tabs.active) close_tab(app, *app.win.tabs.active);
      return;
    case ShortcutAction::SplitView:
      if (active_tab_is_pane(app))
        end_split(app);
      else
        split_with_new_tab(app);
      return;
    default: return;
  }
}

}  // namespace orvel::win
