/*
 * Opens and reads files through a descriptor that has been checked to be a regular file. Errors
 * come back as results, never as an empty string.
 */
#include "core/import/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace orvel::imports {

Result<UniqueFd> open_source_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) return fail(std::strerror(errno));
  struct stat info {};
  // Checks the opened descriptor rather than the path, so the answer holds for the very file being
  // read even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail("không phải tệp thường");
  return fd;
}

Result<std::string> read_source_file(const std::filesystem::path& path) {
  Result<UniqueFd> fd = open_source_file(path);
  if (!fd) return fd.error();
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd->get(), buffer, sizeof buffer);
    if (got == 0) return content;
    if (got < 0) {
      // A signal interrupted the read before any data arrived; nothing is lost by retrying.
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    content.append(buffer, static_cast<size_t>(got));
  }
}

bool is_regular_source(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace orvel::imports
