#include "core/fd/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvel {

Result<UniqueFd> open_folder_no_link(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return fail(std::strerror(errno));
  return fd;
}

Result<UniqueFd> open_beneath(const UniqueFd& folder, std::string_view relative) {
  const std::string path(relative);
  if (path.empty() || path.find('\0') != std::string::npos) return fail("not a path");
  open_how how{};
  // Not held up by a pipe put where a file was expected.
  how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  // Called directly: older C libraries have no wrapper for it.
  const long fd = ::syscall(SYS_openat2, folder.get(), path.c_str(), &how, sizeof how);
  if (fd < 0) return fail(std::strerror(errno));
  return UniqueFd(static_cast<int>(fd));
}

}  // namespace orvel
