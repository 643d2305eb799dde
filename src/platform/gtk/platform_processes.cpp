/*
 * Starts outside programs for the browser: the desktop's opener for a path, the file manager to
 * show an item, or a given executable. Each launch gets a copy of the browser's environment
 * without the names in own_variables_. Revealing an item is asynchronous: open_path sends a D-Bus
 * call and returns, and a Reveal carries what the fallback needs until the outcome is known.
 */
#include "platform/gtk/platform_impl.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvel::platform::gtk {

namespace {

using Strv = std::unique_ptr<gchar*, void (*)(gchar**)>;

// The environment of a program the browser starts: its own, without the
// variables set for the browser alone.
Strv program_environment(const std::vector<std::string>& own) {
  gchar** env = g_get_environ();
  // The call may hand back a different array, so env is reassigned on each pass and only the last
  // one goes to the owner.
  for (const std::string& name : own) env = g_environ_unsetenv(env, name.c_str());
  return Strv(env, g_strfreev);
}

// Starts a program without waiting for it; failures are ignored.
void spawn_quietly(const std::vector<std::string>& argv, const std::vector<std::string>& own) {
  std::vector<gchar*> args;
  for (const auto& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
  args.push_back(nullptr);
  const Strv env = program_environment(own);
  g_spawn_async(nullptr, args.data(), env.get(),
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                nullptr, nullptr, nullptr, nullptr);
}

// Holds copies, because the reply comes after open_path has returned and its arguments may be
// gone.
struct Reveal {
  std::string folder;
  std::vector<std::string> own;
};

}  // namespace

void GtkPlatform::open_path(const std::string& path, bool reveal) {
  if (!reveal) return spawn_quietly({"xdg-open", path}, own_variables_);
  // Reveal: ask the file manager to show the item; when none answers, open
  // the folder that holds it.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!bus || !uri) {
    g_free(uri);
    if (bus) g_object_unref(bus);
    return spawn_quietly({"xdg-open", std::filesystem::path(path).parent_path().string()}, own_variables_);
  }
  const gchar* uris[] = {uri, nullptr};
  auto* pending = new Reveal{std::filesystem::path(path).parent_path().string(), own_variables_};
  // The wait ends after 5000 ms with an error, which opens the folder like any other failure.
  // Building the variant copies the URI, so it can be freed right below.
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Owned from the first line on, so the record is freed whether the call succeeded or
        // failed.
        std::unique_ptr<Reveal> pending(static_cast<Reveal*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) g_variant_unref(reply);
        if (error) {
          g_error_free(error);
          spawn_quietly({"xdg-open", pending->folder}, pending->own);
        }
      },
      pending);
  g_free(uri);
  g_object_unref(bus);
}

bool GtkPlatform::spawn_detached(const std::string& exe, const std::vector<std::string>& args) {
  std::vector<gchar*> argv{const_cast<gchar*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);
  const Strv env = program_environment(own_variables_);
  // Without G_SPAWN_SEARCH_PATH, PATH is not searched for exe. True means only that the program
  // started, not how it ended.
  return g_spawn_async(nullptr, argv.data(), env.get(), G_SPAWN_CHILD_INHERITS_STDIN, nullptr, nullptr, nullptr,
                       nullptr);
}

}  // namespace orvel::platform::gtk
