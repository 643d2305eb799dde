/*
 * Shows, creates, edits and deletes spaces, and moves tabs between them. The spaces themselves
 * live in the settings, while each tab carries the id of its space, so a command often changes
 * both and marks settings and session for saving separately. The settings entry is changed first,
 * since showing a space and rescuing tabs from a deleted one both go by the stored list. Private
 * tabs are not moved between spaces.
 */
#include "win/cmd/space_commands.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <string>

#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/spaces/space_rules.h"
#include "core/tabs/operations.h"
#include "win/app/keyboard_focus.h"
#include "win/app/page_post.h"
#include "win/app/space_fixup.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::commands";

bool known_profile(const App& app, std::string_view profile) {
  return profiles::find_profile(app.profiles, profile) != nullptr;
}

// Every window's chrome page gets a new state snapshot.
void mark_every_window(App& app) {
  // The active window's record is held in app.win, apart from the list of windows, so both are
  // marked.
  app.win.state_dirty = true;
  for (WindowRecord& window : app.windows) window.state_dirty = true;
}

void post_edit_space(App& app, std::string_view profile, uint32_t id, bool fresh) {
  json::Value message{{"type", "editSpace"}, {"profile", std::string(profile)}, {"id", id}};
  if (fresh) message["fresh"] = true;
  post_to_shell(app, message);
}

// The profile a new space goes to: the one asked for when it exists, else
// the active tab's unless it is private, else the first known one.
std::string new_space_profile(const App& app, const std::optional<std::string>& asked) {
  // An unknown profile is not an error: the choice falls through to the next candidate, down to
  // the fixed name at the end.
  if (asked && known_profile(app, *asked)) return *asked;
  if (app.win.tabs.active) {
    const tabs::Tab* active = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
    if (active && !active->incognito) return active->profile;
  }
  if (!app.profiles.profiles.empty()) return app.profiles.profiles.front().id;
  return "default";
}

}  // namespace

void go_to_space(CommandEnv& env, std::string_view profile, uint32_t id) {
  App& app = env.app;
  // Checked before anything is touched, so a stale request neither closes the popup nor opens a
  // tab.
  if (!known_profile(app, profile) || !space_exists(app.settings.spaces, profile, id)) return;
  env.services.close_popup(app);
  if (const auto newest = tabs::newest_tab_in_space(app.win.tabs, profile, id)) {
    activate_tab(app, *newest);
    focus_content(app);
  } else {
    const uint64_t tab = open_tab(app, std::nullopt, std::string(profile), false, std::nullopt, true);
    // The tab is opened first and then assigned to the space; the session is marked only if that
    // assignment took effect.
    if (tabs::set_tab_space(app.win.tabs, tab, id)) app.session_dirty = true;
  }
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::SpaceGo& cmd) {
  go_to_space(env, cmd.profile, cmd.id);
}

void handle_command(CommandEnv& env, const ipc::cmd::SpaceNew& cmd) {
  App& app = env.app;
  const std::string profile = new_space_profile(app, cmd.profile);
  const CreatedSpace created = create_space(app.settings.spaces, profile);
  // The profile already holds its full number of spaces, so nothing is saved and no edit panel
  // opens.
  if (!created.created) {
    log::info(kTarget, fmt::format("hồ sơ {} đã có đủ {} space", profile, kMaxSpacesPerProfile));
    return;
  }
  log::info(kTarget, fmt::format("space mới {} trong hồ sơ {}", created.id, profile));
  app.settings_dirty = true;

  const tabs::Tab* tab = cmd.tab ? tabs::tab_by_id(app.win.tabs, *cmd.tab) : nullptr;
  // A tab can start the new space only if it belongs to the same profile and is not private.
  // Otherwise the space is shown as usual, which opens a new tab in it because it is still empty.
  if (tab && tab->profile == profile && !tab->incognito) {
    // The id is copied so that the calls below, which change the tabs, do not depend on the
    // pointer.
    const uint64_t id = tab->id;
    tabs::set_tab_space(app.win.tabs, id, created.id);
    activate_tab(app, id);
    focus_content(app);
  } else {
    go_to_space(env, profile, created.id);
  }
  app.win.state_dirty = true;
  app.session_dirty = true;
  // Sent last, when the space exists and is on show; the fresh flag tells the page it was just
  // created.
  post_edit_space(app, profile, created.id, true);
}

void handle_command(CommandEnv& env, const ipc::cmd::SpaceEdit& cmd) {
  if (!space_exists(env.app.settings.spaces, cmd.profile, cmd.id)) return;
  post_edit_space(env.app, cmd.profile, cmd.id, false);
}

void handle_command(CommandEnv& env, const ipc::cmd::SpaceUpdate& cmd) {
  App& app = env.app;
  if (!update_space_entry(app.settings.spaces, cmd.profile, cmd.id, cmd.name, cmd.color)) return;
  app.settings_dirty = true;
  // Other windows may show the same space, so they all need its new name and colour.
  mark_every_window(app);
}

void handle_command(CommandEnv& env, const ipc::cmd::SpaceDelete& cmd) {
  App& app = env.app;
  if (!delete_space_entry(app.settings.spaces, cmd.profile, cmd.id)) return;
  log::info(kTarget, fmt::format("xoá space {} của hồ sơ {}", cmd.id, cmd.profile));
  app.settings_dirty = true;
  // Must follow the deletion, since tabs are judged lost by the list of spaces that remain.
  return_tabs_from_lost_spaces(app);
  mark_every_window(app);
}

void handle_command(CommandEnv& env, const ipc::cmd::TabToSpace& cmd) {
  App& app = env.app;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, cmd.id);
  if (!tab || tab->incognito || tab->space == cmd.space) return;
  if (!space_exists(app.settings.spaces, tab->profile, cmd.space)) return;
  // Profile, space and the tab's role are noted before the move, which overwrites the tab's space.
  const std::string profile = tab->profile;
  const uint32_t previous = tab->space;
  const bool was_active = app.win.tabs.active == cmd.id;
  const auto& split = app.win.tabs.split;
  const bool was_pane = split && (split->a == cmd.id || split->b == cmd.id);
  tabs::set_tab_space(app.win.tabs, cmd.id, cmd.space);
  // The user stays in the space they were looking at.
  const auto newest = was_active ? tabs::newest_tab_in_space(app.win.tabs, profile, previous) : std::nullopt;
  // If tab 7 is active in space 1 and moves to space 2, the newest tab left in space 1 is
  // activated. If 7 was alone there, none is found and it stays active. A moved split pane then
  // only needs the panes laid out again, unless the overview is open.
  if (newest && *newest != cmd.id)
    activate_tab(app, *newest);
  else if (was_pane && !app.win.overview_open)
    layout_split_views(app, false, 0);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

}  // namespace orvel::win
