/*
 * Puts what pages report about themselves into the log as warnings, and turns a restart request
 * into two flags on the app that take effect once other code reads them.
 */
#include "win/cmd/diagnostic_commands.h"

#include <fmt/format.h>

#include "core/helpers/helpers.h"
#include "core/log/log.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::commands";
// Bounds how much of one script error's text can reach the log.
constexpr size_t kLoggedChars = 600;

}  // namespace

void handle_command(CommandEnv&, const ipc::cmd::UiError& cmd) {
  log::warn(kTarget, fmt::format("lỗi giao diện: {}", take_chars(cmd.message, kLoggedChars)));
}

void handle_command(CommandEnv&, const ipc::cmd::UiSlow& cmd) {
  log::warn(kTarget, fmt::format("thanh công cụ bận {} ms (mã của giao diện)", cmd.ms));
}

void handle_command(CommandEnv& env, const ipc::cmd::Restart&) {
  env.app.restart = true;
  env.app.quit = true;
}

}  // namespace orvel::win
