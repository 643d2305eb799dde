#include "win/run.h"

#include "core/paths/paths.h"
#include "core/runstate/run_state.h"
#include "core/vault/data_key.h"
#include "win/app/automation_windows.h"
#include "win/app/tab_lifecycle.h"
#include "win/menu/menu_bar.h"
#include "win/mod/browser_loop.h"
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
  win::build_menu_bar(**desktop, loop.proxy());
  // Later launches reach this browser from here on: their arguments wait in
  // the loop until the browser is up to open them.
  start_single_instance_server(single_instance_socket(data_dir), [proxy = loop.proxy()](std::vector<std::string> args) {
    (void)win::send_app_event(proxy, win::AppEvent::ExternalOpen{std::move(args)});
  });
  // The key is asked for before the browser reads its files and before
  // anything runs on the loop, so that no event ever waits for the
  // keyring; one that does not answer in time leaves this run without the
  // key, as when there is none. Later launches meanwhile wait as above.
  (void)vault::data_key();

  win::BrowserStartWindow window;
  win::BrowserStartServices services;
  // The arguments are read with the built-in search engine here: whether
  // an argument makes an address does not depend on which engine it is.
  auto app = win::create_app(loop, loop.proxy(), window, services, win::launch_opens_tab(args, ""));
  if (!app) {
    // A start that ends here failed; it is no crash, and the next start
    // must not count it as one.
    runstate::mark_clean_exit(run_state);
    return app.error();
  }
  win::App& state = **app;
  const win::AutomationWindows automation(state, automation_options(args));
  win::open_launch_args(state, args, true);

  win::BrowserLoop loop_services;
  win::EventGuard guard{
      .handle = [&](win::LoopEvent&& event, platform::Platform&,
                    win::ControlFlow& flow) { win::handle_event(state, loop_services, std::move(event), flow); },
      .next_deadline = [&state]() -> win::Instant& { return state.win.deadline; },
      .recent_failures = {},
  };
  // The quit sequence marks a clean stop once everything is saved; a loop
  // that ends any other way leaves the run marked as running.
  return loop.run([&](win::LoopEvent&& event, win::ControlFlow& flow) {
    win::guard_event(guard, std::move(event), loop.target(), flow);
  });
}

}  // namespace orvel
