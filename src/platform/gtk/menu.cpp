/*
 * Turns the application menus into a flat list of key bindings and runs the matching item when a
 * key is pressed. The constructor reduces each item's chord to a lower-case keyval and a modifier
 * mask; a press is reduced to the same two values and compared with the list. Both sides must go
 * through the same normalising, or a binding never matches. A custom item is handed to the menu
 * handler with its id and the window of the press, while the other bound roles act on whichever
 * toplevel is active.
 */
#include "platform/gtk/menu.h"

#include <map>

#include "platform/gtk/glib_util.h"
#include "platform/key_chord.h"

namespace orvel::platform::gtk {

namespace {

// Letters and digits are computed by offset: "C" gives GDK_KEY_a + 2, "Digit7" gives GDK_KEY_0 +
// 7. A single character must therefore be an upper-case letter. The result 0 stands for an unknown
// name, an empty one included.
guint keyval_of(const std::string& key) {
  static const std::map<std::string, guint> kNamed = {{"Comma", GDK_KEY_comma},
                                                      {"Period", GDK_KEY_period},
                                                      {"Slash", GDK_KEY_slash},
                                                      {"Semicolon", GDK_KEY_semicolon},
                                                      {"Quote", GDK_KEY_apostrophe},
                                                      {"Backquote", GDK_KEY_grave},
                                                      {"Equal", GDK_KEY_equal},
                                                      {"Minus", GDK_KEY_minus},
                                                      {"Backslash", GDK_KEY_backslash},
                                                      {"BracketLeft", GDK_KEY_bracketleft},
                                                      {"BracketRight", GDK_KEY_bracketright},
                                                      {"Escape", GDK_KEY_Escape},
                                                      {"Enter", GDK_KEY_Return},
                                                      {"Tab", GDK_KEY_Tab},
                                                      {"Space", GDK_KEY_space},
                                                      {"Backspace", GDK_KEY_BackSpace},
                                                      {"Delete", GDK_KEY_Delete},
                                                      {"ArrowLeft", GDK_KEY_Left},
                                                      {"ArrowRight", GDK_KEY_Right},
                                                      {"ArrowUp", GDK_KEY_Up},
                                                      {"ArrowDown", GDK_KEY_Down},
                                                      {"Home", GDK_KEY_Home},
                                                      {"End", GDK_KEY_End},
                                                      {"PageUp", GDK_KEY_Page_Up},
                                                      {"PageDown", GDK_KEY_Page_Down}};
  if (key.size() == 1) return GDK_KEY_a + (key[0] - 'A');
  if (key.starts_with("Digit")) return GDK_KEY_0 + (key[5] - '0');
  // The single letter "F" has already returned above, so there is text after the F for stoi to
  // read; "F12" gives GDK_KEY_F1 + 11.
  if (key[0] == 'F' && key.size() <= 3) return GDK_KEY_F1 + (std::stoi(key.substr(1)) - 1);
  auto it = kNamed.find(key);
  return it == kNamed.end() ? 0 : it->second;
}

// The only state bits that count in a match: Caps Lock, Num Lock and held pointer buttons also
// show up in an event's state and would otherwise keep a chord from matching.
constexpr guint kModifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK;

// Null when none of the program's windows is active. The list is ours to free, the windows in it
// are not.
GtkWindow* active_window() {
  GtkWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l && !found; l = l->next)
    if (gtk_window_is_active(GTK_WINDOW(l->data))) found = GTK_WINDOW(l->data);
  g_list_free(toplevels);
  return found;
}

// Minimize and Zoom do nothing without an active window; About still opens, just without a parent.
void run_standard(MenuItem::Role role) {
  GtkWindow* window = active_window();
  switch (role) {
    case MenuItem::About:
      gtk_show_about_dialog(window, "program-name", "Orvel Browser", "version", ORVEL_VERSION, nullptr);
      break;
    case MenuItem::Minimize:
      if (window) gtk_window_iconify(window);
      break;
    case MenuItem::Zoom:
      if (window) gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
      break;
    default: break;  // edit keys belong to the focused view
  }
}

// The key a press came from, as it reads without modifiers in the first
// layout: a shifted or other-layout press still finds its chord, and Tab
// stays Tab with Shift held.
guint unshifted_key(const GdkEventKey& event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  guint keyval = 0;
  // State 0 and group 0 ask for the bare key: Shift with the slash key of a US layout arrives as a
  // question mark and comes out as slash. A keycode with no entry there falls back to the keyval
  // the event carries.
  if (!gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, static_cast<GdkModifierType>(0), 0, &keyval,
                                           nullptr, nullptr, nullptr))
    return gdk_keyval_to_lower(event.keyval);
  return gdk_keyval_to_lower(keyval);
}

}  // namespace

KeyTable::KeyTable(const std::vector<Menu>& menus, Platform::MenuHandler on_item) : on_item_(std::move(on_item)) {
  for (const auto& [title, items] : menus)
    for (const auto& item : items) {
      auto chord = parse_key_chord(item.key);
      // Edit items get no binding, so press returns false for their keys and the focused view
      // handles them itself.
      if (!chord || item.role == MenuItem::Separator || item.role == MenuItem::Edit) continue;
      const guint keyval = keyval_of(chord->key);
      if (!keyval) continue;
      const int mods = (chord->control ? GDK_CONTROL_MASK : 0) | (chord->shift ? GDK_SHIFT_MASK : 0) |
                       (chord->alt ? GDK_MOD1_MASK : 0);
      // T with control and shift is stored as GDK_KEY_t with both mask bits. Menu order is kept,
      // which decides between items sharing a chord.
      bindings_.push_back({gdk_keyval_to_lower(keyval), static_cast<GdkModifierType>(mods), item.id, item.role});
    }
}

bool KeyTable::press(const GdkEventKey& event, uint64_t window) const {
  if (bindings_.empty()) return false;
  const guint keyval = unshifted_key(event);
  const auto mods = static_cast<GdkModifierType>(event.state & kModifiers);
  // Modifiers must be equal, not merely included, so Ctrl+Shift+T does not run a Ctrl+T item. The
  // first match ends the search.
  for (const Binding& b : bindings_) {
    if (b.keyval != keyval || b.mods != mods) continue;
    guarded("menu item", [&] {
      if (b.role == MenuItem::Custom) {
        if (on_item_) on_item_(b.id, window);
      } else {
        run_standard(b.role);
      }
    });
    // The press is used up even if no handler is set or the role found no window to act on.
    return true;
  }
  return false;
}

}  // namespace orvel::platform::gtk
