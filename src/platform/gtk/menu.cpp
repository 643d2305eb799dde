#include "platform/gtk/menu.h"

#include <map>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"
#include "platform/key_chord.h"

namespace orvel::platform::gtk {

namespace {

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
  if (key[0] == 'F' && key.size() <= 3) return GDK_KEY_F1 + (std::stoi(key.substr(1)) - 1);
  auto it = kNamed.find(key);
  return it == kNamed.end() ? 0 : it->second;
}

struct Action {
  std::function<void()> run;
};

gboolean on_accel(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer data) {
  guarded("menu item", [&] { static_cast<Action*>(data)->run(); });
  return TRUE;
}

void connect(GtkAccelGroup* group, const KeyChord& chord, std::function<void()> run) {
  guint keyval = keyval_of(chord.key);
  if (!keyval) return;
  int mods =
      (chord.control ? GDK_CONTROL_MASK : 0) | (chord.shift ? GDK_SHIFT_MASK : 0) | (chord.alt ? GDK_MOD1_MASK : 0);
  GClosure* closure = g_cclosure_new(G_CALLBACK(on_accel), new Action{std::move(run)},
                                     [](gpointer data, GClosure*) { delete static_cast<Action*>(data); });
  gtk_accel_group_connect(group, keyval, static_cast<GdkModifierType>(mods), GTK_ACCEL_VISIBLE, closure);
}

GtkWindow* active_window() {
  GtkWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l && !found; l = l->next)
    if (gtk_window_is_active(GTK_WINDOW(l->data))) found = GTK_WINDOW(l->data);
  g_list_free(toplevels);
  return found;
}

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

}  // namespace

GtkAccelGroup* build_accelerators(GtkPlatform&, const std::vector<Menu>& menus,
                                  std::function<void(std::string id)> on_item) {
  GtkAccelGroup* group = gtk_accel_group_new();
  auto shared = std::make_shared<std::function<void(std::string)>>(std::move(on_item));
  for (const auto& [title, items] : menus)
    for (const auto& item : items) {
      auto chord = parse_key_chord(item.key);
      if (!chord || item.role == MenuItem::Separator || item.role == MenuItem::Edit) continue;
      if (item.role == MenuItem::Custom)
        connect(group, *chord, [shared, id = item.id] { (*shared)(id); });
      else
        connect(group, *chord, [role = item.role] { run_standard(role); });
    }
  return group;
}

}  // namespace orvel::platform::gtk
