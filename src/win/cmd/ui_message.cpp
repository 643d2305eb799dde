#include "win/cmd/ui_message.h"

#include <optional>

#include "core/ipc/cmd_decode.h"
#include "core/tabs/security.h"
#include "win/cmd/run_command.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using namespace ipc::cmd;

// What only the chrome page and the popup layer may ask: their own start,
// layout and window controls, tab drags and the popup layer.
bool reserved_for_ui(const ipc::Cmd& cmd) {
  return std::holds_alternative<Ready>(cmd) || std::holds_alternative<ContentInsets>(cmd) ||
         std::holds_alternative<Window>(cmd) || std::holds_alternative<DetachTab>(cmd) ||
         std::holds_alternative<Popup>(cmd) || std::holds_alternative<PopupUpdate>(cmd) ||
         std::holds_alternative<PopupKey>(cmd) || std::holds_alternative<PopupReady>(cmd) ||
         std::holds_alternative<PopupSize>(cmd) || std::holds_alternative<PopupAction>(cmd) ||
         std::holds_alternative<HoverTab>(cmd) || std::holds_alternative<HoverEnd>(cmd);
}

UiMessageOutcome run_in_window(App& app, CommandServices& services, std::string_view text, uint32_t window,
                               const ipc::IpcSource& source) {
  if (!switch_to_window(app, window)) return UiMessageOutcome::WindowGone;
  if (std::optional<ipc::Cmd> cmd = ipc::parse_cmd(text)) run_command(app, services, *cmd, source);
  return UiMessageOutcome::Handled;
}

}  // namespace

UiMessageOutcome run_ui_message(App& app, CommandServices& services, std::string_view text, const UiSender& sender) {
  if (const auto* chrome = std::get_if<FromChrome>(&sender))
    return run_in_window(app, services, text, chrome->window, ipc::IpcSource::shell());
  if (const auto* popup = std::get_if<FromPopup>(&sender))
    return run_in_window(app, services, text, popup->window, ipc::IpcSource::popup());

  const FromPage& page = std::get<FromPage>(sender);
  if (!tabs::is_internal_origin_url(page.url)) return UiMessageOutcome::NotInternal;
  // A tab that closed since leaves its command to the active window.
  if (const std::optional<uint32_t> window = window_of_tab(app, page.tab)) switch_to_window(app, *window);
  std::optional<ipc::Cmd> cmd = ipc::parse_cmd(text);
  if (cmd && !reserved_for_ui(*cmd)) run_command(app, services, *cmd, ipc::IpcSource::page(page.tab));
  return UiMessageOutcome::Handled;
}

}  // namespace orvel::win
