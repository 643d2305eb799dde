// Window, tab-health and system events: keyboard focus moving into a
// page, shortcuts and menu items, a second launch handing over its
// arguments, and what tab health, the context menu and sign-in windows
// report.

#include <chrono>

#include <nlohmann/json.hpp>

#include "win/app/page_post.h"
#include "win/app/page_source.h"
#include "win/app/popup_state.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/run_command.h"
#include "win/content/view_ops.h"
#include "win/media/media_events.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/user_events.h"
#include "win/tasks/tab_health.h"

namespace orvel::win {
namespace {

// A page often takes the focus as a side effect of the very click that
// opened the popup; a popup this young stays.
constexpr auto kPopupFocusGrace = std::chrono::milliseconds(300);

// The page menu's "Lưu trang thành…" and "Xem nguồn trang" by their keys,
// for the active tab while it shows a web page.
void run_page_key(App& app, std::string_view id) {
  if (!app.win.tabs.active) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  auto view = app.win.views.find(*app.win.tabs.active);
  if (!tab || view == app.win.views.end() || !view->second.view) return;
  const std::string url = current_view_url(*view->second.view);
  if (!url.starts_with("http://") && !url.starts_with("https://")) return;
  if (id == "savePage") {
    view->second.view->save_page();
  } else {
    open_page_source(app, *view->second.view, tab);
  }
  app.win.state_dirty = true;
}

}  // namespace

std::optional<ipc::Cmd> menu_zoom_command(std::string_view id) {
  if (id == "zoomIn") return ipc::cmd::Zoom{.delta = 0.1};
  if (id == "zoomOut") return ipc::cmd::Zoom{.delta = -0.1};
  if (id == "zoomReset") return ipc::cmd::Zoom{.delta = 0};
  return std::nullopt;
}

void handle(EventEnv& env, AppEvent::ContentFocused event) {
  App& app = env.app;
  if (event.tab < kFirstSideViewId) {
    env.services.system.side_panel_lost_focus(app);
    env.services.system.focus_split_pane(app, event.tab);
  }
  if (app.win.popup) {
    const auto& opened = app.win.popup->shown_at;
    if (!opened || app.platform.now() - *opened >= kPopupFocusGrace) close_popup_logged(app, "trang web nhận focus");
  }
  post_to_shell(app, {{"type", "contentFocused"}});
}

void handle(EventEnv& env, AppEvent::Shortcut event) {
  env.services.system.run_shortcut(env.app, env.commands, event.action, event.index);
}

void handle(EventEnv& env, AppEvent::MenuCommand event) {
  if (event.id == "quit") {
    env.app.quit = true;  // the loop runs the quit sequence after this event
    return;
  }
  if (std::optional<ipc::Cmd> zoom = menu_zoom_command(event.id)) {
    run_command(env.app, env.commands, *zoom, ipc::IpcSource::shell());
    return;
  }
  if (event.id == "savePage" || event.id == "viewSource") {
    run_page_key(env.app, event.id);
    return;
  }
  const std::optional<ShortcutCode> code = env.services.system.menu_shortcut_action(event.id);
  if (code && code->action != ShortcutAction::None)
    env.services.system.run_shortcut(env.app, env.commands, code->action, code->index);
}

void handle(EventEnv& env, AppEvent::ExternalOpen event) {
  App& app = env.app;
  if (std::optional<std::vector<std::string>> urls = small_window_urls(app, event.args)) {
    for (std::string& url : *urls) app.pending_actions.push_back({PendingWindowAction::SmallWindow{std::move(url)}});
    // The loop opens them right after this event.
    app.win.deadline = app.platform.now();
    return;
  }
  if (app.win.window) {
    app.win.window->set(platform::Window::Minimized, false);
    app.win.window->show(true);
    app.win.window->bring_to_front();
  }
  open_launch_args(app, event.args, false);
}

void handle(EventEnv& env, AppEvent::CloseRequested event) {
  close_tab(env.app, event.tab);
}

void handle(EventEnv& env, AppEvent::Crashed event) {
  // A crashed page plays nothing any more.
  forget_media_player(env.app, event.tab);
  env.services.system.on_crashed(env.app, event.tab);
}

void handle(EventEnv& env, AppEvent::Responsive event) {
  on_responsive(env.app, event.tab);
}

void handle(EventEnv& env, AppEvent::Unresponsive event) {
  env.services.system.on_unresponsive(env.app, event.tab);
}

void handle(EventEnv& env, AppEvent::Memory event) {
  env.services.system.on_memory(env.app, std::move(event.rows));
}

void handle(EventEnv& env, AppEvent::WatchdogActed event) {
  env.services.system.on_watchdog_acted(env.app, event.pid);
}

void handle(EventEnv& env, AppEvent::LinkCard event) {
  env.services.system.show_link_card(env.app, event);
}

void handle(EventEnv& env, AppEvent::ContextMenu event) {
  env.services.system.probe_context_image(env.app, event);
}

void handle(EventEnv& env, AppEvent::ContextMenuProbed event) {
  env.services.system.show_context_menu(env.app, event);
}

void handle(EventEnv& env, AppEvent::SignInWindow event) {
  env.services.system.sign_in_requested(env.app, event);
}

void handle(EventEnv& env, AppEvent::SignInClosed event) {
  env.services.system.sign_in_closed(env.app, event.window);
}

}  // namespace orvel::win
