/*
 * Runs a command text in the window that sent it, tagged with its source, shell or popup. The
 * window switch comes first because the command handlers act on the active window.
 */
#include "win/cmd/ui_message.h"

#include <optional>

#include "core/ipc/cmd_decode.h"
#include "win/cmd/run_command.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

UiMessageOutcome run_in_window(App& app, CommandServices& services, std::string_view text, uint32_t window,
                               const ipc::IpcSource& source) {
  // Checked before the text is decoded, so a closed window's message is dropped unread.
  if (!switch_to_window(app, window)) return UiMessageOutcome::WindowGone;
  if (std::optional<ipc::Cmd> cmd = ipc::parse_cmd(text)) run_command(app, services, *cmd, source);
  return UiMessageOutcome::Handled;
}

}  // namespace

UiMessageOutcome run_ui_message(App& app, CommandServices& services, std::string_view text, const UiSender& sender) {
  if (const auto* chrome = std::get_if<FromChrome>(&sender))
    return run_in_window(app, services, text, chrome->window, ipc::IpcSource::shell());
  const FromPopup& popup = std::get<FromPopup>(sender);
  return run_in_window(app, services, text, popup.window, ipc::IpcSource::popup());
}

}  // namespace orvel::win
