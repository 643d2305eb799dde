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
// without the data key writes them in plain text. A file already there (one
// an older build wrote) keeps its mode through O_CREAT, so the mode is set
// on it as well.
Status fill_file(UniqueFd file, const fs::path& path, std::string_view bytes) {
  if (::fchmod(file.get(), kPrivateFileMode) != 0) return system_error(path, errno);
  if (Status wrote = write_all(file.get(), bytes); !wrote) return fail(path.string() + ": " + wrote.message());
  // Closed here rather than on the way out, so that a failure to flush is
  // reported instead of hidden.
  if (::close(file.release()) != 0) return system_error(path, errno);
  return {};
}

Status write_file(const fs::path& path, std::string_view bytes) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode));
  if (!file) return system_error(path, errno);
  return fill_file(std::move(file), path, bytes);
}

// `settings.tmp` → `settings.XXXXXX.tmp`: a name of its own for each write,
// beside the target and still ending in ".tmp". Two writes of one file at
// once (a thumbnail or a site icon stored from two threads) must not share
// a temporary file, or one rename could publish the other's half-written
// bytes.
std::string unique_template(const fs::path& temporary) {
  fs::path name = temporary;
  name.replace_extension();
  return name.string() + ".XXXXXX" + temporary.extension().string();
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
  std::string name = unique_template(temporary);
  const auto suffix = static_cast<int>(temporary.extension().string().size());
  // mkostemps creates the file with mode 0600 and never opens one already there.
  UniqueFd file(::mkostemps(name.data(), suffix, O_CLOEXEC));
  if (!file) return system_error(temporary, errno);
  Status written = fill_file(std::move(file), name, bytes);
  if (written && std::rename(name.c_str(), target.c_str()) != 0) written = system_error(target, errno);
  if (!written) {
    ::unlink(name.c_str());
    return written;
  }
  // The shared name that earlier builds wrote through, left by a write they
  // did not finish; a folder in its place is left alone.
  ::unlink(temporary.c_str());
  return {};
}

Status write_in_place(const fs::path& path, std::string_view bytes) {
  ORVEL_TRY(paths::make_private_dirs(path.parent_path()));
  return write_file(path, bytes);
}

}  // namespace orvel::vault
