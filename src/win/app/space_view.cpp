/*
 * Switches the active window to a profile's newest tab, or opens a tab where there is none; a
 * missing profile stands for the private tabs throughout.
 */
#include "win/app/space_view.h"

#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "core/tabs/tab.h"
#include "win/app/keyboard_focus.h"
#include "win/app/popup_state.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {

void switch_space_view(App& app, const std::optional<std::string>& profile) {
  // Checked before anything is touched, so an unknown profile leaves even the popup open.
  if (profile && profiles::find_profile(app.profiles, *profile) == nullptr) return;
  const std::string_view key = profile ? std::string_view(*profile) : tabs::kPrivateKey;
  close_popup(app);
  if (const std::optional<uint64_t> newest = tabs::newest_tab_of_profile(app.win.tabs, key)) {
    activate_tab(app, *newest);
    focus_content(app);
  } else {
    open_tab(app, std::nullopt, profile, !profile.has_value(), std::nullopt, true);
  }
  app.win.state_dirty = true;
}

}  // namespace orvel::win
