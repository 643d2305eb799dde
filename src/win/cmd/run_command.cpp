#include "win/cmd/run_command.h"

#include <cctype>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/crash/breadcrumbs.h"
#include "win/cmd/window_commands.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using namespace ipc::cmd;

template <class C>
concept HasHandler = requires(CommandEnv& env, const C& cmd) {
  handle_command(env, cmd);
};

// Every command has its handler.
constexpr std::size_t kHandledCommands = ipc::kCmdCount;

template <std::size_t... I>
constexpr bool first_commands_handled(std::index_sequence<I...>) {
  return (HasHandler<std::variant_alternative_t<I, ipc::Cmd>> && ...);
}
static_assert(first_commands_handled(std::make_index_sequence<kHandledCommands>{}));

// The tab a command names by its own `id`, for the commands that act on a
// tab wherever it is; moving or grouping by id stays in the active window.
template <class C>
std::optional<uint64_t> named_tab(const C& cmd) {
  if constexpr (std::is_same_v<C, CloseTab> || std::is_same_v<C, ActivateTab> || std::is_same_v<C, PinTab> ||
                std::is_same_v<C, MuteTab> || std::is_same_v<C, DuplicateTab> || std::is_same_v<C, ReloadTab> ||
                std::is_same_v<C, SleepTab> || std::is_same_v<C, Media> || std::is_same_v<C, StopTab> ||
                std::is_same_v<C, AnswerDownloads>) {
    return cmd.id;
  } else {
    return std::nullopt;
  }
}

// Makes the window holding `tab` the active one when it is parked; true
// when a switch happened.
bool switch_to_window_of(App& app, uint64_t tab) {
  const std::optional<uint32_t> window = window_of_tab(app, tab);
  return window && *window != app.win.id && switch_to_window(app, *window);
}

// A tab picked in another window brings that window to the user.
void bring_window_forward(App& app) {
  if (app.win.window) {
    app.win.window->set(platform::Window::Minimized, false);
    app.win.window->show(true);
    app.win.window->bring_to_front();
  }
  note_window_focus(app, app.win.id);
}

}  // namespace

std::optional<std::string> command_breadcrumb(const ipc::Cmd& cmd, const ipc::IpcSource& source) {
  if (std::holds_alternative<ContentInsets>(cmd) || std::holds_alternative<PopupKey>(cmd)) return std::nullopt;
  std::string name(ipc::kCmdNames[cmd.index()]);
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return ipc::to_string(source) + " " + name;
}

void run_command(App& app, CommandServices& services, const ipc::Cmd& cmd, const ipc::IpcSource& source) {
  if (const auto crumb = command_breadcrumb(cmd, source)) crash::add_breadcrumb(*crumb);
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if (const std::optional<uint64_t> tab = named_tab(c); tab && switch_to_window_of(app, *tab)) {
          if constexpr (std::is_same_v<C, ActivateTab>) bring_window_forward(app);
        }
        if constexpr (HasHandler<C>) {
          CommandEnv env{app, services, source};
          handle_command(env, c);
        }
      },
      cmd);
}

}  // namespace orvel::win
