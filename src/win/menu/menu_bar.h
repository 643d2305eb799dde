#pragma once

// The browser's menus, which on this desktop are its table of keys: every
// item with a key acts in whichever window has the keyboard, before the
// page or the chrome sees the press. Items without a key (about, hide,
// minimise …) have nothing to act through and are left out; the editing
// keys belong to the focused view.

#include <string>
#include <vector>

#include "platform/platform.h"
#include "win/app/app.h"

namespace orvel::win {

// One item; `key` as the platform's key equivalents are written.
platform::MenuItem make_menu_item(std::string id, std::string title, std::string key);
// The item of the n-th tab (1 to 8) of the "Chọn tab" list.
platform::MenuItem select_tab_menu_item(int n);

// The menus in order, then the further keys of the same actions (and the
// spaces' keys) that the chrome page's hints name.
std::vector<platform::Menu> menu_bar_menus();

// Posts what an item chosen in native window `window` asks for: a menu id
// as MenuCommand, a shortcut name that is no menu id (the spaces) as
// Shortcut.
void forward_menu_event(const AppProxy& proxy, const std::string& id, uint64_t window);

// Installs the menus once, before the loop runs.
void build_menu_bar(platform::Platform& platform, const AppProxy& proxy);

}  // namespace orvel::win
