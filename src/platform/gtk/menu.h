#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// The application menus become a table of keys only: there is no global
// menu bar here, and a bar in the window would cover the chrome page.
// Every window asks the table before the focused view sees a key press.
class KeyTable {
 public:
  KeyTable() = default;
  KeyTable(const std::vector<Menu>& menus, Platform::MenuHandler on_item);

  // Runs the item whose key `event` is, pressed in window `window`; false
  // when no item has that key, and the view gets the press.
  bool press(const GdkEventKey& event, uint64_t window) const;

 private:
  struct Binding {
    guint keyval = 0;  // lower case, as the key gives it without modifiers
    GdkModifierType mods{};
    std::string id;
    MenuItem::Role role = MenuItem::Custom;
  };
  std::vector<Binding> bindings_;
  Platform::MenuHandler on_item_;
};

}  // namespace orvel::platform::gtk
