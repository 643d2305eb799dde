/*
 * Takes one application event to the single overload that acts on it and reports whether the
 * window it spoke for still existed. An event passes three steps in order: a breadcrumb is left
 * unless it carries commands, the side panel may claim it, and std::visit hands the alternative it
 * holds to run_handler. There the choice falls at compile time between the tab handlers, which
 * need only the App, and the handle functions, which also reach the commands and services through
 * EventEnv.
 */
#include "win/mod/handle_user_event.h"

#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/crash/breadcrumbs.h"
#include "core/ipc/cmd_decode.h"
#include "core/log/log.h"
#include "win/cmd/run_command.h"
#include "win/cmd/ui_message.h"
#include "win/media/mini_player.h"
#include "win/mod/browser_download_events.h"
#include "win/mod/browser_worker_services.h"
#include "win/mod/tab_events.h"
#include "win/mod/user_events.h"

namespace orvel::win {
namespace {

// The commands inside these messages leave their own breadcrumbs.
bool carries_commands(const AppEvent& event) {
  return std::holds_alternative<AppEvent::ShellIpc>(event.value) ||
         std::holds_alternative<AppEvent::PopupIpc>(event.value) ||
         std::holds_alternative<AppEvent::SideIpc>(event.value) ||
         std::holds_alternative<AppEvent::MiniIpc>(event.value);
}

// --- messages of the browser's own pages

UserEventOutcome handle(EventEnv& env, AppEvent::ShellIpc event) {
  // Only WindowGone is passed on; every other outcome of the message counts as Handled.
  const auto outcome = run_ui_message(env.app, env.commands, event.text, FromChrome{event.window});
  return outcome == UiMessageOutcome::WindowGone ? UserEventOutcome::WindowGone : UserEventOutcome::Handled;
}
UserEventOutcome handle(EventEnv& env, AppEvent::PopupIpc event) {
  const auto outcome = run_ui_message(env.app, env.commands, event.text, FromPopup{event.window});
  return outcome == UiMessageOutcome::WindowGone ? UserEventOutcome::WindowGone : UserEventOutcome::Handled;
}
// The side panel's header and the mini player speak for the browser, as
// the chrome page does, in whichever window the loop chose for them.
void run_shell_text(EventEnv& env, std::string_view text) {
  // Text that does not parse as a command is dropped here and runs nothing.
  if (std::optional<ipc::Cmd> cmd = ipc::parse_cmd(text))
    run_command(env.app, env.commands, *cmd, ipc::IpcSource::shell());
}
void handle(EventEnv& env, AppEvent::SideIpc event) {
  run_shell_text(env, event.text);
}
// The mini player's page speaks only of media and of its own errors.
void handle(EventEnv& env, AppEvent::MiniIpc event) {
  std::optional<ipc::Cmd> cmd = ipc::parse_cmd(event.text);
  if (!cmd) return;
  // The command runs below with the shell's source, the same one the side panel's header gets, so
  // this check is what keeps the player's page to its own few commands.
  if (!mini_player_may_run(*cmd)) {
    // The name is found by the variant's index, so kCmdNames must keep the order of Cmd's
    // alternatives.
    log::warn("orvel_browser::win::media",
              fmt::format("lệnh không được phép từ trình phát nổi: {}", ipc::kCmdNames[cmd->index()]));
    return;
  }
  run_command(env.app, env.commands, *cmd, ipc::IpcSource::shell());
}
void handle(EventEnv& env, AppEvent::ContentIpc event) {
  CommandServices& commands = env.commands;
  // Here the callee names the source of each command, where the handlers above fix it to the
  // shell.
  on_content_ipc(env.app, std::move(event), [&commands](App& app, ipc::Cmd cmd, ipc::IpcSource source) {
    run_command(app, commands, cmd, source);
  });
}

// --- the tab events, whose handlers need the state alone

void on_tab_event(App& app, AppEvent::NavStarting e) {
  on_nav_starting(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::HttpsUpgrade e) {
  on_https_upgrade(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::HttpsBlocked e) {
  on_https_blocked(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::NavCompleted e) {
  on_nav_completed(app, e);
}
void on_tab_event(App& app, AppEvent::SourceChanged e) {
  on_source_changed(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::TitleChanged e) {
  on_title_changed(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::HistoryChanged e) {
  on_history_changed(app, e);
}
void on_tab_event(App& app, AppEvent::Favicon e) {
  on_favicon(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::Thumbnail e) {
  on_thumbnail(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::Audio e) {
  on_audio(app, e);
}
void on_tab_event(App& app, AppEvent::FindResult e) {
  on_find_result(app, e);
}
void on_tab_event(App& app, AppEvent::Security e) {
  on_security_report(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::CertError e) {
  on_cert_error(app, std::move(e));
}
void on_tab_event(App& app, AppEvent::Fullscreen e) {
  on_fullscreen_event(app, e);
}
void on_tab_event(App& app, AppEvent::Zoom e) {
  on_zoom(app, e);
}
void on_tab_event(App& app, AppEvent::OpenInNewTab e) {
  on_open_in_new_tab(app, std::move(e));
}

// Picks the handler by which overload accepts the event. An on_tab_event overload wins; otherwise
// a handle function is called, and its result is returned if it is a UserEventOutcome or replaced
// by Handled if it returns void. MiniIpc, for example, has no on_tab_event and a void handle, so
// it ends in the last branch. An event with neither overload does not compile.
template <class E>
UserEventOutcome run_handler(EventEnv& env, E&& event) {
  if constexpr (requires { on_tab_event(env.app, std::forward<E>(event)); }) {
    on_tab_event(env.app, std::forward<E>(event));
    return UserEventOutcome::Handled;
  } else if constexpr (std::is_same_v<decltype(handle(env, std::forward<E>(event))), UserEventOutcome>) {
    return handle(env, std::forward<E>(event));
  } else {
    handle(env, std::forward<E>(event));
    return UserEventOutcome::Handled;
  }
}

}  // namespace

// Builds the three services on the stack for this one event. EventServices holds them by
// reference, so a handler must not keep those references after it returns, and nothing stored in
// them carries over to the next event.
UserEventOutcome handle_user_event(App& app, CommandServices& commands, AppEvent event) {
  BrowserWorkerServices workers;
  BrowserDownloadEvents downloads;
  SystemEventServices system;
  EventServices services{workers, downloads, system};
  return handle_user_event(app, commands, services, std::move(event));
}

UserEventOutcome handle_user_event(App& app, CommandServices& commands, EventServices& services, AppEvent event) {
  // Left before any handler runs, so that a crash inside the handler still finds the event
  // recorded.
  if (!carries_commands(event)) crash::add_breadcrumb(user_event_name(event));
  // The panel must see the event whole, so it is asked before the visit below moves the contents
  // out.
  if (services.system.side_panel_takes(app, event)) return UserEventOutcome::Handled;
  EventEnv env{app, commands, services};
  return std::visit([&](auto& e) { return run_handler(env, std::move(e)); }, event.value);
}

}  // namespace orvel::win
