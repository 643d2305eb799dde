#include "core/vault/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/fd/unique_fd.h"
#include "core/paths/paths.h"

namespace orvel::vault {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFileMode = 0600;

ReadError read_error(int error) {
  ReadFailure kind = ReadFailure::other;
  if (error == ENOENT) kind = ReadFailure::not_found;
  if (error == EACCES || error == EPERM) kind = ReadFailure::permission_denied;
  return {kind, std::strerror(error)};
}

Error system_error(const fs::path& path, int error) {
  return fail(path.string() + ": " + std::strerror(error));
}

// Owner-only whatever the umask: stored files hold browsing data, and a run
// without the data key writes them in plain text. A file already there (a
// temporary one left by a crash, or one an older build wrote) keeps its mode
// through O_CREAT, so the mode is set on it as well.
Status write_file(const fs::path& path, std::string_view bytes) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode));
  if (!file) return system_error(path, errno);
  if (::fchmod(file.get(), kPrivateFileMode) != 0) return system_error(path, errno);
  if (Status wrote = write_all(file.get(), bytes); !wrote) return fail(path.string() + ": " + wrote.message());
  // Closed here rather than on the way out, so that a failure to flush is
  // reported instead of hidden.
  if (::close(file.release()) != 0) return system_error(path, errno);
  return {};
}

}  // namespace

ReadResult read_file(const fs::path& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return read_error(errno);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return read_error(errno);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

Status write_through(const fs::path& target, const fs::path& temporary, std::string_view bytes) {
  ORVEL_TRY(paths::make_private_dirs(target.parent_path()));
  ORVEL_TRY(write_file(temporary, bytes));
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return system_error(target, errno);
  return {};
}

Status write_in_place(const fs::path& path, std::string_view bytes) {
  ORVEL_TRY(paths::make_private_dirs(path.parent_path()));
  return write_file(path, bytes);
}

}  // namespace orvel::vault
