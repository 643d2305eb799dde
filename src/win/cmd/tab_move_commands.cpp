/*
 * Reorders tabs through the tab operations, reopens one under another profile, and hands moves
 * between windows to the services or the window queue. Only the reordering handlers mark state
 * dirty here, and only when something moved.
 */
#include "win/cmd/tab_move_commands.h"

#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_queue.h"

namespace orvel::win {
namespace {

void mark_moved(App& app, bool moved) {
  if (!moved) return;
  app.win.state_dirty = true;
  app.session_dirty = true;
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::MoveTab& cmd) {
  mark_moved(env.app, tabs::move_tab_next_to(env.app.win.tabs, cmd.id, cmd.target, cmd.after));
}

void handle_command(CommandEnv& env, const ipc::cmd::MoveGroup& cmd) {
  mark_moved(env.app, tabs::move_group_tabs(env.app.win.tabs, cmd.id, cmd.target, cmd.after));
}

void handle_command(CommandEnv& env, const ipc::cmd::MoveTabToProfile& cmd) {
  App& app = env.app;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, cmd.id);
  if (!tab || !profiles::find_profile(app.profiles, cmd.profile)) return;
  // An incognito tab of the same profile goes on and is reopened as a normal one.
  if (tab->profile == cmd.profile && !tab->incognito) return;
  // Copied out before `open_tab`, which adds to the tab list that `tab` points into.
  std::optional<std::string> url;
  if (!tab->url.empty()) url = tab->url;
  // Opened before the old tab closes, so the window is not left without a tab in between.
  open_tab(app, std::move(url), cmd.profile, false, std::nullopt, true);
  close_tab(app, cmd.id);
}

void handle_command(CommandEnv& env, const ipc::cmd::DetachTab& cmd) {
  env.services.drag_tab_out(env.app, cmd.id, true);
}

void handle_command(CommandEnv& env, const ipc::cmd::MoveTabToNewWindow& cmd) {
  env.services.drag_tab_out(env.app, cmd.id, false);
}

void handle_command(CommandEnv& env, const ipc::cmd::NewWindow& cmd) {
  queue_window_action(env.app, {PendingWindowAction::NewWindow{.incognito = cmd.incognito.value_or(false)}});
}

void handle_command(CommandEnv& env, const ipc::cmd::ToMainWindow&) {
  env.services.merge_window_into(env.app);
}

}  // namespace orvel::win
