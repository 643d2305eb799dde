/*
 * Runs tab commands on the window held in `app.win`, mostly by handing ids to the tab lifecycle
 * functions. Handlers that need a tab's own data look it up by id first and stop when it is gone.
 * The tabs to close and the blank tab to replace are worked out before any switch or close and
 * kept as ids, since those calls change the state they were read from. Handlers that edit a tab in
 * place mark the window state dirty themselves.
 */
#include "win/cmd/tab_commands.h"

#include <fmt/format.h>

#include <vector>

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/omnibox/resolve_input.h"
#include "core/tabs/operations.h"
#include "win/app/keyboard_focus.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::commands";

const tabs::Tab* window_tab(const App& app, uint64_t id) {
  return tabs::tab_by_id(app.win.tabs, id);
}

const tabs::Tab* active_tab(const App& app) {
  return app.win.tabs.active ? window_tab(app, *app.win.tabs.active) : nullptr;
}

// Nothing on it worth keeping: no address or the new-tab page, and no
// history to go back to.
bool is_blank(const tabs::Tab& tab) {
  return (tab.url.empty() || omnibox::internal_page_name(tab.url) == "newtab") && !tab.can_back;
}

// The unpinned tabs of `anchor`'s profile key, in tab-list order, other
// than the anchor; `after_only`: only those that follow it.
std::vector<uint64_t> unpinned_siblings(const App& app, const tabs::Tab& anchor, bool after_only) {
  // With tabs A, B (pinned), C and D of one profile key and C as the anchor, the result is A and
  // D, or only D with `after_only`.
  std::vector<uint64_t> ids;
  bool past_anchor = false;
  for (const tabs::Tab& tab : app.win.tabs.tabs) {
    if (tab.id == anchor.id) {
      past_anchor = true;
      continue;
    }
    if ((past_anchor || !after_only) && !tab.pinned && tabs::same_profile_key(tab, anchor)) ids.push_back(tab.id);
  }
  return ids;
}

// Takes ids gathered beforehand, so no loop over the tab list is running while tabs close.
void close_all(App& app, const std::vector<uint64_t>& ids) {
  for (uint64_t id : ids) close_tab(app, id);
}

// An empty address becomes no address, as in a new tab asked for without one.
std::optional<std::string> address_of(const tabs::Tab& tab) {
  return tab.url.empty() ? std::nullopt : std::optional(tab.url);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::NewTab& cmd) {
  App& app = env.app;
  const auto url = cmd.url ? omnibox::resolve_input(*cmd.url, app.settings.search_engine) : std::nullopt;
  bool incognito = false;
  // An explicit flag wins, even when false; a named profile without the flag gives a normal tab.
  if (cmd.incognito) {
    incognito = *cmd.incognito;
  } else if (!cmd.profile && app.settings.profile_spaces) {
    // While the private tabs are the ones shown, a new tab joins them.
    const tabs::Tab* active = active_tab(app);
    incognito = active && active->incognito;
  }
  open_tab(app, url, cmd.profile, incognito, std::nullopt, !cmd.background.value_or(false));
}

void handle_command(CommandEnv& env, const ipc::cmd::CloseTab& cmd) {
  close_tab(env.app, cmd.id);
}

void handle_command(CommandEnv& env, const ipc::cmd::CloseOtherTabs& cmd) {
  const tabs::Tab* tab = window_tab(env.app, cmd.id);
  if (!tab) return;
  const auto others = unpinned_siblings(env.app, *tab, false);
  // Switching first makes the kept tab the active one, so none of the closes below takes away the
  // active tab.
  activate_tab(env.app, cmd.id);
  close_all(env.app, others);
}

void handle_command(CommandEnv& env, const ipc::cmd::CloseTabsToRight& cmd) {
  const tabs::Tab* tab = window_tab(env.app, cmd.id);
  if (!tab) return;
  close_all(env.app, unpinned_siblings(env.app, *tab, true));
}

void handle_command(CommandEnv& env, const ipc::cmd::ActivateTab& cmd) {
  App& app = env.app;
  // Choosing an open tab from a fresh new tab does not leave the empty
  // tab behind; decided before the switch changes what is active.
  const tabs::Tab* left = active_tab(app);
  // Choosing the blank tab itself must not close it. Only the id is kept, for use after the
  // switch.
  const std::optional<uint64_t> replaced =
      cmd.replaceBlank.value_or(false) && left && left->id != cmd.id && is_blank(*left) && !left->pinned
          ? std::optional(left->id)
          : std::nullopt;

  activate_tab(app, cmd.id);
  if (env.source.kind == ipc::IpcSource::Kind::Popup) focus_content(app);

  // If the switch did not take, the blank tab is still the one in use and stays open.
  if (replaced && app.win.tabs.active == cmd.id) {
    log::info(kTarget, fmt::format("chuyển sang tab {} từ thanh địa chỉ: đóng tab mới trống {}", cmd.id, *replaced));
    close_tab(app, *replaced);
  }
}

void handle_command(CommandEnv& env, const ipc::cmd::Overview& cmd) {
  if (cmd.open)
    env.services.open_overview(env.app);
  else
    env.services.close_overview(env.app, cmd.activate);
}

void handle_command(CommandEnv& env, const ipc::cmd::FocusContent&) {
  focus_content(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::PinTab& cmd) {
  tabs::set_tab_pinned(env.app.win.tabs, cmd.id, cmd.pinned);
  env.app.win.state_dirty = true;
  env.app.session_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::MuteTab& cmd) {
  App& app = env.app;
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, cmd.id);
  if (!tab) return;
  // A tab may have no view; its flag is set all the same.
  if (auto view = app.win.views.find(cmd.id); view != app.win.views.end()) set_view_muted(view->second, cmd.muted);
  tab->muted = cmd.muted;
  // Unlike a pin, this leaves `session_dirty` alone.
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::DuplicateTab& cmd) {
  const tabs::Tab* tab = window_tab(env.app, cmd.id);
  if (!tab) return;
  open_tab(env.app, address_of(*tab), tab->profile, tab->incognito, cmd.id, true);
}

void handle_command(CommandEnv& env, const ipc::cmd::ReloadTab& cmd) {
  App& app = env.app;
  // A tab without a view has nothing to reload, so it is activated instead; the lookup keeps an
  // unknown id from reaching `activate_tab`.
  if (auto view = app.win.views.find(cmd.id); view != app.win.views.end())
    reload_view(view->second);
  else if (window_tab(app, cmd.id))
    activate_tab(app, cmd.id);
}

void handle_command(CommandEnv& env, const ipc::cmd::SleepTab& cmd) {
  sleep_tab(env.app, cmd.id);
}

}  // namespace orvel::win
