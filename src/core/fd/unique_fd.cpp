/*
 * Closes owned descriptors and pushes whole buffers out through one retry loop, which write_all
 * and send_all share, differing only in the system call.
 */
#include "core/fd/unique_fd.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvel {
namespace {

template <class Put>
Status put_all(std::string_view bytes, Put put) {
  while (!bytes.empty()) {
    ssize_t n = put(bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    // Without this, a call that takes nothing would repeat the loop without end.
    if (n == 0) return fail("write took no bytes");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

Status write_all(int fd, std::string_view bytes) {
  return put_all(bytes, [fd](const char* p, std::size_t n) { return ::write(fd, p, n); });
}

Status send_all(int fd, std::string_view bytes) {
  return put_all(bytes, [fd](const char* p, std::size_t n) { return ::send(fd, p, n, MSG_NOSIGNAL); });
}

}  // namespace orvel
