#include "win/run.h"

#include "core/paths/paths.h"
#include "core/runstate/run_state.h"
#include "win/mod/create_app.h"
#include "win/single_unix.h"

namespace orvel {
namespace {

constexpr const char* kNoWindow = "cửa sổ trình duyệt chưa có trong bản dựng này";

// The browser window is not part of this build: start-up goes as far as
// the window and stops there.
class NoWindow final : public win::StartWindow {
 public:
  Status build_main_window(win::App&) override { return fail(kNoWindow); }
  void show_main_window(win::App&) override { unreachable(); }
  uint64_t open_tab(win::App&, std::optional<std::string>, std::optional<std::string>, bool, std::optional<uint64_t>,
                    bool) override {
    unreachable();
  }
  void activate_tab(win::App&, uint64_t) override { unreachable(); }
  void open_internal_page(win::App&, std::string_view) override { unreachable(); }

 private:
  [[noreturn]] static void unreachable() { broken_invariant("start-up went past a window it could not build"); }
};

}  // namespace

Status run(std::vector<std::string> args, const PlatformFactory& make_platform) {
  (void)args;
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

  NoWindow window;
  win::StartServices services;
  auto app = win::create_app(loop, loop.proxy(), window, services);
  // A start that ends here failed; it is no crash, and the next start must
  // not count it as one.
  runstate::mark_clean_exit(run_state);
  if (!app) return app.error();
  return fail(kNoWindow);
}

}  // namespace orvel
