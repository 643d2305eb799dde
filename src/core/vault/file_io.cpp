#include "core/vault/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/paths/paths.h"

namespace orvel::vault {
namespace fs = std::filesystem;

namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the failure that a deferred close would hide.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

ReadError read_error(int error) {
  ReadFailure kind = ReadFailure::other;
  if (error == ENOENT) kind = ReadFailure::not_found;
  if (error == EACCES || error == EPERM) kind = ReadFailure::permission_denied;
  return {kind, std::strerror(error)};
}

Error system_error(const fs::path& path, int error) {
  return fail(path.string() + ": " + std::strerror(error));
}

Status write_file(const fs::path& path, std::string_view bytes) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return system_error(path, errno);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return system_error(path, errno);
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (file.close() != 0) return system_error(path, errno);
  return {};
}

}  // namespace

ReadResult read_file(const fs::path& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return read_error(errno);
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
