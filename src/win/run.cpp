#include "win/run.h"

#include "core/paths/paths.h"
#include "core/runstate/run_state.h"
#include "win/app/tab_lifecycle.h"
#include "win/mod/browser_start.h"
#include "win/mod/create_app.h"
#include "win/mod/handle_event.h"
#include "win/mod/watchdog.h"
#include "win/single_unix.h"

namespace orvel {

Result<int> run(std::vector<std::string> args, const PlatformFactory& make_platform) {
  const auto data_dir = paths::data_dir();
  const auto run_state = data_dir / "run-state.json";
  auto desktop = make_platform((data_dir / "WebView").string());
  if (!desktop) {
    runstate::mark_clean_exit(run_state);
    return desktop.error();
  }
  win::AppLoop loop(**desktop);
  // Later launches reach this browser from here on. Until the application
  // events are wired there is nobody to hand their arguments to.
  start_single_instance_server(single_instance_socket(data_dir), [](std::vector<std::string>) {});

  win::BrowserStartWindow window;
  win::StartServices services;
  auto app = win::create_app(loop, loop.proxy(), window, services);
  if (!app) {
    // A start that ends here failed; it is no crash, and the next start
    // must not count it as one.
    runstate::mark_clean_exit(run_state);
    return app.error();
  }
  win::App& state = **app;
  win::open_launch_args(state, args, true);

  win::EventGuard guard{
      .handle = [&state](win::LoopEvent&& event, platform::Platform&,
                         win::ControlFlow& flow) { win::handle_event(state, std::move(event), flow); },
      .next_deadline = [&state]() -> win::Instant& { return state.win.deadline; },
      .recent_failures = {},
  };
  const int code = loop.run([&](win::LoopEvent&& event, win::ControlFlow& flow) {
    win::guard_event(guard, std::move(event), loop.target(), flow);
  });
  if (code == 0) runstate::mark_clean_exit(run_state);
  return code;
}

}  // namespace orvel
