#pragma once

// The window operations command handlers call, as the browser carries them
// out today: layout, the fullscreen switch, the popup layer, the tab
// overview and page captures; the other operations do nothing until their parts of the window
// exist.

#include "win/cmd/command_env.h"

namespace orvel::win {

class AppCommandServices final : public CommandServices {
 public:
  void relayout(App& app) override;
  // Flips the user's fullscreen of the active window, native window and
  // record together, and frames the views anew.
  void toggle_fullscreen(App& app) override;
  void close_popup(App& app) override;
  void open_overview(App& app) override;
  void close_overview(App& app, std::optional<uint64_t> activate) override;
  void capture_page(App& app, uint64_t tab) override;
  void load_tab_thumbnail(App& app, uint64_t tab) override;
};

}  // namespace orvel::win
