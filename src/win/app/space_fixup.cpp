/*
 * Checks the tabs of the active and the parked windows against the list of spaces and moves strays
 * to space 0, which is taken as valid without a lookup.
 */
#include "win/app/space_fixup.h"

#include "core/spaces/space_rules.h"

namespace orvel::win {
namespace {

bool fix_window(const std::vector<Space>& spaces, WindowRecord& window) {
  bool moved = false;
  for (tabs::Tab& tab : window.tabs.tabs) {
    if (tab.space == 0 || space_exists(spaces, tab.profile, tab.space)) continue;
    tab.space = 0;
    moved = true;
  }
  if (moved) window.state_dirty = true;
  return moved;
}

}  // namespace

bool return_tabs_from_lost_spaces(App& app) {
  bool moved = fix_window(app.settings.spaces, app.win);
  // fix_window stands left of the ||, so it runs for every window even after one has moved a tab.
  for (WindowRecord& window : app.windows) moved = fix_window(app.settings.spaces, window) || moved;
  if (moved) app.session_dirty = true;
  return moved;
}

}  // namespace orvel::win
