#include "win/run.h"

#include "core/paths/paths.h"
#include "core/runstate/run_state.h"
#include "win/single_unix.h"

namespace orvel {

Status run(std::vector<std::string> args) {
  (void)args;
  auto data_dir = paths::data_dir();
  // Later launches reach this browser from here on. Until the application
  // events are wired there is nobody to hand their arguments to.
  start_single_instance_server(single_instance_socket(data_dir), [](std::vector<std::string>) {});

  // The application state and its windows are not built yet, so the start
  // ends here as a failed one, which is no crash: the next start must not
  // count it as one.
  runstate::mark_clean_exit(data_dir / "run-state.json");
  return fail("cửa sổ trình duyệt chưa có trong bản dựng này");
}

}  // namespace orvel
