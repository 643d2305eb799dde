/*
 * Turns a keyboard shortcut into its effect. Browser-wide actions first move to a normal window,
 * and only then is the active tab read, so the rest works on the window now in front. Some actions
 * call the tab and view functions directly, some go through run_command as if the shell had sent
 * them, and new windows are queued in the app for later.
 */
#include "win/cmd/run_shortcut.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/spaces/space_rules.h"
#include "core/tabs/operations.h"
#include "win/app/keyboard_focus.h"
#include "win/app/page_post.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tab_order_rows.h"
#include "win/cmd/run_command.h"
#include "win/cmd/set_setting.h"
#include "win/cmd/space_commands.h"
#include "win/content/view_ops.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

using A = ShortcutAction;

// What a small or peek window does itself; everything else is the
// browser's and goes to a normal window.
bool runs_in_any_window(A action) {
  switch (action) {
    case A::CloseTab:
    case A::FocusOmnibox:
    case A::Reload:
    case A::HardReload:
    case A::Back:
    case A::Forward:
    case A::Bookmark:
    case A::Devtools:
    case A::Fullscreen:
    case A::Find:
    case A::Print:
    case A::Reader:
    case A::Escape:
    case A::SmallWindow: return true;
    // An action not listed above counts as browser-wide, so a new one that small windows should
    // handle themselves must be added to the list.
    default: return false;
  }
}

void to_normal_window(App& app) {
  if (app.win.kind.kind == WindowKind::Normal) return;
  const uint32_t target = newest_normal_window(app);
  // When no other window is found or the switch fails, the action simply runs in the current
  // window.
  if (target == app.win.id || !switch_to_window(app, target) || !app.win.window) return;
  app.win.window->set(platform::Window::Minimized, false);
  app.win.window->show(true);
  app.win.window->bring_to_front();
}

// Sent with the shell as source, so the command takes the same path and leaves the same breadcrumb
// as one from the shell page.
void run(CommandEnv& env, const ipc::Cmd& cmd) {
  run_command(env.app, env.services, cmd, ipc::IpcSource::shell());
}

void show_tab(App& app, uint64_t id) {
  activate_tab(app, id);
  focus_content(app);
}

// The tab `step` places after (or before) the active one in the order the
// strip shows, wrapping round.
void step_tab(App& app, int step) {
  if (!app.win.tabs.active) return;
  const std::vector<uint64_t> rows = tab_order_rows(app);
  const auto at = std::find(rows.begin(), rows.end(), *app.win.tabs.active);
  // The active tab may be missing from the rows shown; then there is no place to step from.
  if (at == rows.end()) return;
  const auto n = static_cast<std::ptrdiff_t>(rows.size());
  // Adding n keeps the sum from going negative, since % would keep the minus sign. With 5 rows,
  // stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and stepping on from 4 gives 10 % 5 = 0.
  const std::ptrdiff_t next = ((at - rows.begin()) + step + n) % n;
  show_tab(app, rows[static_cast<size_t>(next)]);
}

template <class Op>
void on_active_view(App& app, Op op) {
  if (TabView* view = active_content_view(app)) op(*view);
}

// The side panel's open app while it has the keyboard, else the active tab.
template <class Op>
void on_focused_view(App& app, Op op) {
  if (SideView* side = current_side_view(app))
    op(side->view);
  else
    on_active_view(app, op);
}

// The tab layouts in turn, by the names the settings file uses.
std::string next_layout(TabLayout layout) {
  switch (layout) {
    case TabLayout::Horizontal: return "vertical";
    case TabLayout::Vertical: return "unified";
    case TabLayout::Unified: return "horizontal";
  }
  // Reached only by a value outside the enum; it falls back to the first layout.
  return "horizontal";
}

void toggle_overview(CommandEnv& env) {
  App& app = env.app;
  // An open overview is only told to toggle; this function leaves overview_open as it is.
  if (app.win.overview_open) {
    post_to_shell(app, {{"type", "overviewToggle"}});
    return;
  }
  env.services.open_overview(app);
  post_to_shell(app, {{"type", "overview"}, {"open", true}});
}

void fullscreen(CommandEnv& env) {
  App& app = env.app;
  // When a page has itself gone full screen, the page is asked to leave through script, and the
  // window's own full screen is not toggled. The return also covers a tab that is no longer found.
  if (app.win.fullscreen_tab) {
    if (TabView* view = find_tab(app, *app.win.fullscreen_tab))
      evaluate_script(*view, "document.exitFullscreen && document.exitFullscreen()");
    return;
  }
  env.services.toggle_fullscreen(app);
}

void split_view(CommandEnv& env) {
  App& app = env.app;
  const auto& split = app.win.tabs.split;
  const auto active = app.win.tabs.active;
  // A split is ended only from one of its two halves. With tabs 3 and 4 split and tab 7 active,
  // the shortcut starts a split with a new tab instead.
  if (split && active && (split->a == *active || split->b == *active))
    env.services.end_split(app);
  else
    env.services.split_with_new_tab(app);
}

// One press undoes one layer, in this order: overview, popup, window full screen, and last the
// peek window itself. A peek window stays while a page in it is full screen.
void escape(CommandEnv& env) {
  App& app = env.app;
  if (app.win.overview_open)
    post_to_shell(app, {{"type", "overviewToggle"}});
  else if (app.win.popup)
    env.services.close_popup(app);
  else if (app.win.fullscreen)
    env.services.toggle_fullscreen(app);
  else if (app.win.kind.kind == WindowKind::Peek && !app.win.fullscreen_tab)
    app.close_pending = true;
}

void queue_window(App& app, PendingWindowAction action) {
  // The window is not made here, in the middle of a shortcut; the action waits in the queue, and
  // the deadline is set to now so that it is due at once.
  app.pending_actions.push_back(std::move(action));
  app.win.deadline = app.platform.now();
}

void go_to_space_at(CommandEnv& env, uint8_t index) {
  App& app = env.app;
  if (!app.win.tabs.active) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  // Spaces belong to a profile's ordinary tabs, so the shortcut does nothing from an incognito
  // tab.
  if (!tab || tab->incognito) return;
  // Copied rather than referenced, so the name stays valid even if the switch changes the tab it
  // came from.
  const std::string profile = tab->profile;
  const std::vector<Space> spaces = spaces_of_profile(app.settings.spaces, profile);
  // The index counts from 0: with 3 spaces, 2 goes to the third and 3 does nothing.
  if (index < spaces.size()) go_to_space(env, profile, spaces[index].id);
}

}  // namespace

void run_shortcut(CommandEnv& env, ShortcutAction action, uint8_t index) {
  App& app = env.app;
  if (!runs_in_any_window(action)) to_normal_window(app);
  // Read after the possible window switch; taken earlier, it could name a tab of the window just
  // left.
  const std::optional<uint64_t> active = app.win.tabs.active;
  switch (action) {
    case A::NewTab: open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true); return;
    case A::NewWindow: queue_window(app, {PendingWindowAction::NewWindow{false}}); return;
    case A::NewIncognitoTab: open_tab(app, std::nullopt, std::nullopt, true, std::nullopt, true); return;
    case A::CloseTab:
      if (active) close_tab(app, *active);
      return;
    case A::ReopenClosedTab: reopen_closed_tab(app); return;
    case A::NextTab: step_tab(app, 1); return;
    case A::PrevTab: step_tab(app, -1); return;
    case A::Tab:
    case A::LastTab: {
      // Numbers follow the order the strip shows, not the order tabs are stored in. An index past
      // the last row does nothing, while LastTab ignores the index.
      const std::vector<uint64_t> rows = tab_order_rows(app);
      if (rows.empty()) return;
      if (action == A::LastTab)
        show_tab(app, rows.back());
      else if (index < rows.size())
        show_tab(app, rows[index]);
      return;
    }
    case A::FocusOmnibox: focus_shell_view(app); return;
    // Reload, back and forward go to the side panel's app when it is the current view; inspector
    // and print below use the active tab.
    case A::Reload: on_focused_view(app, reload_view); return;
    case A::HardReload: on_focused_view(app, reload_from_origin); return;
    case A::Back: on_focused_view(app, go_back); return;
    case A::Forward: on_focused_view(app, go_forward); return;
    case A::Bookmark: run(env, ipc::cmd::ToggleBookmark{}); return;
    case A::History: open_internal_page(app, "history"); return;
    case A::Downloads: open_internal_page(app, "downloads"); return;
    case A::Settings: open_internal_page(app, "settings"); return;
    case A::TaskManager: open_internal_page(app, "tasks"); return;
    case A::Devtools:
      on_active_view(app, [](TabView& view) {
        if (view.view) view.view->show_inspector();
      });
      return;
    case A::Fullscreen: fullscreen(env); return;
    case A::Find: run(env, ipc::cmd::Find{}); return;
    case A::Print: on_active_view(app, print_view); return;
    case A::ToggleLayout: set_setting(env, "tabLayout", json::Value(next_layout(app.settings.tab_layout))); return;
    case A::Overview: toggle_overview(env); return;
    case A::Reader: run(env, ipc::cmd::ToggleReader{}); return;
    case A::BookmarksBar: set_setting(env, "showBookmarksBar", json::Value(!app.settings.show_bookmarks_bar)); return;
    case A::SidePanel: env.services.run_side_panel_action(app, "toggle", std::nullopt); return;
    case A::SplitView: split_view(env); return;
    case A::Escape: escape(env); return;
    case A::SmallWindow: queue_window(app, {PendingWindowAction::SmallWindow{}}); return;
    case A::Space: go_to_space_at(env, index); return;
    case A::None: return;
  }
}

}  // namespace orvel::win
