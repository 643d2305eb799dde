/*
 * Carries out the side panel's requests and edits the list of pinned apps in the settings. Adding
 * and removing share one path that marks the settings for saving, pushes them to the pages and
 * prunes the panel's views; moving an app skips the pruning and pushes the panel's state instead.
 */
#include "win/cmd/side_commands.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/sideapps/side_app_list.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

void toast(CommandEnv& env, std::string text) {
  // Only an internal page can show the message; a request from elsewhere gets no reply.
  if (env.source.kind != ipc::IpcSource::Kind::Page) return;
  post_to_page(env.app, env.source.tab, json::Value{{"type", "toast"}, {"text", std::move(text)}});
}

// The app list changed: saved, shown on the settings pages, and the
// panel's views fitted to it.
void apps_changed(CommandEnv& env) {
  env.app.settings_dirty = true;
  env.services.push_settings(env.app);
  env.services.prune_side_views(env.app);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::SidePanel& cmd) {
  App& app = env.app;
  // Both resize actions use the app field to say that the drag has ended.
  const bool done = cmd.app == "done";
  if (cmd.action == "ready") {
    env.services.side_header_ready(app);
    env.services.push_side_state(app);
  } else if (cmd.action == "resize") {
    // The header page measures in its own pixels: 300 at a scale of 1.25 becomes 375 window
    // points. "resizeTo" below is already in points and is not scaled.
    env.services.set_side_panel_width(app, cmd.value.value_or(0) * app.win.ui_scale, done);
  } else if (cmd.action == "resizeTo") {
    env.services.set_side_panel_width(app, cmd.value.value_or(0), done);
  } else {
    env.services.run_side_panel_action(app, cmd.action, cmd.app);
  }
}

void handle_command(CommandEnv& env, const ipc::cmd::SideAppAdd& cmd) {
  Result<SideApp> added = add_side_app(cmd.preset, cmd.name, cmd.url, env.app.settings.side_apps);
  if (!added) {
    toast(env, added.message());
    return;
  }
  // Copied first, because the next line moves the app out of the result and the toast still needs
  // its name.
  const std::string name = added->name;
  env.app.settings.side_apps.push_back(std::move(added).value());
  apps_changed(env);
  toast(env, fmt::format("Đã ghim {} vào thanh bên", name));
}

void handle_command(CommandEnv& env, const ipc::cmd::SideAppRemove& cmd) {
  std::erase_if(env.app.settings.side_apps, [&](const SideApp& app) { return app.id == cmd.id; });
  apps_changed(env);
}

void handle_command(CommandEnv& env, const ipc::cmd::SideAppMove& cmd) {
  if (!move_side_app(env.app.settings.side_apps, cmd.id, cmd.delta)) return;
  env.app.settings_dirty = true;
  env.services.push_settings(env.app);
  env.app.win.state_dirty = true;
  env.services.push_side_state(env.app);
}

}  // namespace orvel::win
