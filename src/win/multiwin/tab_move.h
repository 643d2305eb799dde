#pragma once

// Carrying a tab with its live page from one window to another. Both steps
// work on the active window: take the tab out of one, switch, put it into
// the other.

#include <cstdint>
#include <optional>

#include "win/app/app.h"

namespace orvel::win {

// A tab between windows: its record, its page when it had one, and what
// the engine reported of its connection.
struct MovingTab {
  tabs::Tab tab;
  std::optional<TabView> view;
  std::optional<tabs::PageSecurity> security;
};

// Takes the tab with its page (hidden, still running) out of the active
// window; none when the window does not hold it. The window shows its next
// tab, or its remaining split pane.
std::optional<MovingTab> detach_tab_view(App& app, uint64_t tab);

// Puts the tab into the active window, at the end of its profile's tabs,
// unpinned and ungrouped, and shows it. A page that cannot be moved into
// this window is dropped; the tab then loads its address anew.
void move_tab_to_new_window(App& app, MovingTab moving);

}  // namespace orvel::win
