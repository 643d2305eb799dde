/*
 * Applies group edits to the window's tab model, then marks the window state and the session as
 * changed. Folding a group can also move the active tab, and closing one goes tab by tab through
 * close_tab.
 */
#include "win/cmd/group_commands.h"

#include "core/tabs/operations.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tab_order_rows.h"

namespace orvel::win {
namespace {

void mark_changed(App& app) {
  app.win.state_dirty = true;
  app.session_dirty = true;
}

// An id without a tab counts as outside the group.
bool in_group(const App& app, uint64_t tab, uint64_t group) {
  const tabs::Tab* record = tabs::tab_by_id(app.win.tabs, tab);
  return record && record->group == group;
}

// A folded group hides its tabs, so the active one must not stay inside.
void leave_collapsed_group(App& app, uint64_t group) {
  const std::optional<uint64_t> active = app.win.tabs.active;
  if (!active || !in_group(app, *active, group)) return;
  // Walks the tabs in listed order. With rows 2, 3, 5, tab 2 active and 2 and 3 in the group, 2
  // and 3 are passed over and 5 is activated. When no row lies outside the group, the active tab
  // stays.
  for (uint64_t id : tab_order_rows(app)) {
    if (id == *active || in_group(app, id, group)) continue;
    activate_tab(app, id);
    return;
  }
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::CreateGroup& cmd) {
  // Marks a change only when create_group reports success.
  if (tabs::create_group(env.app.win.tabs, cmd.tabIds, cmd.name, cmd.color)) mark_changed(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::UpdateGroup& cmd) {
  tabs::update_group(env.app.win.tabs, cmd.id, cmd.name, cmd.color, cmd.collapsed);
  // Runs after the group is updated, and only when this command folds it; unfolding leaves the
  // active tab alone.
  if (cmd.collapsed == true) leave_collapsed_group(env.app, cmd.id);
  mark_changed(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::SetTabGroup& cmd) {
  tabs::set_tab_group(env.app.win.tabs, cmd.id, cmd.group);
  mark_changed(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::Ungroup& cmd) {
  tabs::ungroup_tabs(env.app.win.tabs, cmd.id);
  mark_changed(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::CloseGroup& cmd) {
  // The member ids are gathered once, before the first tab closes.
  for (uint64_t id : tabs::group_member_ids(env.app.win.tabs, cmd.id)) close_tab(env.app, id);
}

void handle_command(CommandEnv& env, const ipc::cmd::ToggleProfileCollapsed& cmd) {
  tabs::toggle_profile_collapsed(env.app.win.tabs, cmd.profile);
  mark_changed(env.app);
}

}  // namespace orvel::win
