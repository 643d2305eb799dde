/*
 * Routes a media command by its action and by the range its key lies in. Tab keys and side view
 * keys share one number space, split at kFirstSideViewId, and each branch looks up its player
 * again, so a key whose player has gone falls through harmlessly. Muting and focusing a tab first
 * make its window the active one, because the calls that follow work on app.win. Other actions go
 * straight to the view and switch no window.
 */
#include "win/media/media_command.h"

#include "core/tabs/store.h"
#include "win/app/context_menu_flow.h"
#include "win/app/keyboard_focus.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/run_command.h"
#include "win/content/view_ops.h"
#include "win/media/mini_player.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_actions.h"
#include "win/side/side_state.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

bool is_tab_key(uint64_t key) {
  return key < kFirstSideViewId;
}

// Makes the window holding the tab the active one; false when none does.
bool to_window_of(App& app, uint64_t tab) {
  const std::optional<uint32_t> window = window_of_tab(app, tab);
  return window && switch_to_window(app, *window);
}

void mute(App& app, CommandServices& services, uint64_t key, const ipc::IpcSource& source) {
  if (is_tab_key(key) && to_window_of(app, key)) {
    // Looked up after the switch, when app.win.tabs belongs to the window that holds the tab. A
    // tab not found there is sent as muted.
    const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, key);
    run_command(app, services, ipc::cmd::MuteTab{.id = key, .muted = !tab || !tab->muted}, source);
  } else if (SideView* side = is_tab_key(key) ? nullptr : side_view_by_id(app, key)) {
    side->muted = !side->muted;
    // The flag is flipped first, then the view is set from it, so both agree.
    set_view_muted(side->view, side->muted);
    app.win.state_dirty = true;
    push_side_state(app);
  }
  app.win.state_dirty = true;
  push_media_state(app);
}

void show_window(App& app) {
  if (platform::Window* window = app.win.window.get()) {
    window->set(platform::Window::Minimized, false);
    window->show(true);
    window->bring_to_front();
  }
}

// A side app comes forward in the panel of the newest normal window.
void bring_side_app_forward(App& app, CommandServices& services, uint64_t key, const ipc::IpcSource& source) {
  std::string id;
  // Fills id for the panel call below, and returns before any window is switched when the key has
  // no view.
  if (!side_view_by_id(app, key, &id)) return;
  switch_to_window(app, newest_normal_window(app));
  show_window(app);
  CommandEnv env{app, services, source};
  open_side_panel(env, id);
}

void bring_forward(App& app, CommandServices& services, uint64_t key, const ipc::IpcSource& source) {
  if (!is_tab_key(key)) return bring_side_app_forward(app, services, key, source);
  if (!to_window_of(app, key)) return;
  show_window(app);
  // app.win.id names the right window only after to_window_of has succeeded.
  note_window_focus(app, app.win.id);
  activate_tab(app, key);
  focus_content(app);
}

}  // namespace

void media_command(App& app, CommandServices& services, std::string_view action, uint64_t key,
                   std::optional<double> value, const ipc::IpcSource& source) {
  if (action == "mute") return mute(app, services, key, source);
  if (action == "focus") return bring_forward(app, services, key, source);
  if (!is_tab_key(key)) {
    if (SideView* side = side_view_by_id(app, key)) send_media_command(side->view, action, value);
    return;
  }
  if (TabView* view = find_tab(app, key)) send_media_command(*view, action, value);
}

}  // namespace orvel::win
