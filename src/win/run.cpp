#include "win/run.h"

#include "core/paths/paths.h"
#include "win/single_unix.h"

namespace orvel {

Status run(std::vector<std::string> args) {
  (void)args;
  // Later launches reach this browser from here on. Until the application
  // events exist there is nobody to hand their arguments to.
  start_single_instance_server(single_instance_socket(paths::data_dir()), [](std::vector<std::string>) {});
  return fail("cửa sổ trình duyệt chưa có trong bản dựng này");
}

}  // namespace orvel
