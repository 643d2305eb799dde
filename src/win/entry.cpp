#include "win/entry.h"

#include <unistd.h>

#include "core/crash/crash_report.h"
#include "core/fd/unique_fd.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "win/app/automation_windows.h"
#include "win/launch.h"
#include "win/run.h"
#include "win/single_unix.h"

namespace orvel {
namespace {

constexpr std::string_view kLogTarget = "orvel_browser";

}  // namespace

int process_main(int argc, char** argv, const PlatformFactory& make_platform) {
  auto logs = paths::logs_dir();
  log::init_logging(logs);
  crash::install_crash_hook(logs / log::kLogFileName);
  log::info(kLogTarget, "Orvel " ORVEL_VERSION " khởi động");

  std::vector<std::string> args = launch_args_from_argv(argc, argv);
  LaunchOptions options = take_launch_options(args);
  wait_for_exit(options.restarted_pid);
  if (options.restore_session) restore_session_flag = true;
#ifdef ORVEL_TEST_SEAMS
  update_test_seams = {.key = options.test_update_key, .ca_file = options.test_ca_file};
#endif

  if (forward_to_running_instance(single_instance_socket(paths::data_dir()), args)) {
    log::info(kLogTarget, "đã chuyển tham số cho phiên bản đang chạy");
    return 0;
  }

  // The engine lets a store be driven only if that is set before its first
  // view is built, so it is set on the platform as it comes up.
  const std::vector<std::string> automation = automation_options(args);
  PlatformFactory make_driven = [&](const std::string& webview_dir) {
    auto desktop = make_platform(webview_dir);
    if (desktop && !automation.empty()) win::allow_automation(**desktop, automation);
    return desktop;
  };
  Result<int> started = run(std::move(args), make_driven);
  if (started) return *started;
  log::error(kLogTarget, "lỗi nghiêm trọng: " + started.message());
  // No window layer to show an alert in yet: the reason goes to standard
  // error, as when an alert cannot be shown.
  (void)write_all(STDERR_FILENO, started.message() + "\n");
  return 0;
}

}  // namespace orvel
