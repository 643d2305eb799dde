#include "platform/gtk/platform_impl.h"

#include <string_view>

#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

void GtkPlatform::set_app_appearance(Appearance appearance) {
  // Every change of the preference, even to the value it has, makes the
  // toolkit reload its theme and restyle every window: tens of
  // milliseconds each time a window or a tab is made.
  if (appearance == app_appearance_) return;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  app_appearance_ = appearance;
  if (appearance == Appearance::System)
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  else
    g_object_set(settings, "gtk-application-prefer-dark-theme", appearance == Appearance::Dark, nullptr);
}

// The desktop's colour-scheme preference (1 = dark) from the settings
// portal; without one, the toolkit's dark preference or a dark theme.
bool GtkPlatform::system_dark() {
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        "ReadOne", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, nullptr);
    g_object_unref(bus);
    if (reply) {
      GVariant* inner = nullptr;
      g_variant_get(reply, "(v)", &inner);
      bool dark = inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(inner) == 1;
      if (inner) g_variant_unref(inner);
      g_variant_unref(reply);
      return dark;
    }
  }
  // A theme forced with its dark variant ("Adwaita:dark").
  if (const char* forced = g_getenv("GTK_THEME"); forced && std::string_view(forced).ends_with(":dark")) return true;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gchar* theme = nullptr;
  gboolean prefer_dark = FALSE;
  g_object_get(settings, "gtk-theme-name", &theme, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  const std::string name = take_string(theme);
  return prefer_dark || name.ends_with("-dark") || name.ends_with(":dark");
}

// The desktop's light or dark preference changes: from the settings portal
// where there is one, else with the toolkit's theme.
void GtkPlatform::watch_appearance() {
  session_bus_ = Ref<GDBusConnection>::take(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (session_bus_)
    portal_watch_ = g_dbus_connection_signal_subscribe(
        session_bus_.get(), "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        "/org/freedesktop/portal/desktop", "org.freedesktop.appearance", G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer self) {
          const gchar* ns = nullptr;
          const gchar* key = nullptr;
          GVariant* value = nullptr;
          g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
          if (value && g_strcmp0(key, "color-scheme") == 0)
            static_cast<GtkPlatform*>(self)->appearance_changed(g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) &&
                                                                g_variant_get_uint32(value) == 1);
          if (value) g_variant_unref(value);
        },
        this, nullptr);
  if (GtkSettings* settings = gtk_settings_get_default())
    theme_watch_ =
        g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                           auto* platform = static_cast<GtkPlatform*>(self);
                           platform->appearance_changed(platform->system_dark());
                         }),
                         this);
}

void GtkPlatform::appearance_changed(bool dark) {
  // The handler may close windows meanwhile: note them all first.
  std::vector<uint64_t> ids;
  for (const auto& [widget, window] : windows_) ids.push_back(window->id());
  for (uint64_t id : ids) window_event({.window = id, .kind = WindowEvent::ThemeChanged, .flag = dark});
}

}  // namespace orvel::platform::gtk
