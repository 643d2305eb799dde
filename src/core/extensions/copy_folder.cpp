/*
 * Copies an extension's folder tree, regular files and folders only, within the package limits.
 * copy_extension_folder lists one folder, calls itself for subfolders and hands regular files to
 * copy_file. The two counters go by reference through the recursion, so the limits cover the whole
 * tree plus whatever the caller had counted before. The first error ends the copy and leaves what
 * was already copied in the destination.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/extensions/package_limits.h"
#include "core/extensions/unpack.h"
#include "core/fd/unique_fd.h"
#include "core/paths/paths.h"

namespace orvel::extensions {
namespace {

namespace fs = std::filesystem;

Error system_error(const fs::path& path) {
  return fail(path.string() + ": " + std::strerror(errno));
}

enum class Copied { Done, Skipped };

// Copies at most `size` bytes of a regular file. Anything else (a FIFO,
// a device, a file swapped for a link) is skipped without being read, so
// no source can make the copy wait.
Result<Copied> copy_file(const fs::path& source, const fs::path& destination, std::uint64_t size) {
  // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK lets the open of a FIFO without a
  // writer return at once.
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in) {
    if (errno == ELOOP || errno == ENXIO) return Copied::Skipped;
    return system_error(source);
  }
  struct stat info {};
  // Asks the opened file itself, since the path may have named something else at the caller's
  // lstat.
  if (::fstat(in.get(), &info) != 0) return system_error(source);
  if (!S_ISREG(info.st_mode)) return Copied::Skipped;
  UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(info.st_mode & 0777)));
  if (!out) return system_error(destination);
  std::array<char, 64 * 1024> buffer;
  // Stops at the size already counted against the limit: a file that grows meanwhile is cut there,
  // and one that shrinks gives a shorter copy.
  std::uint64_t left = size;
  while (left > 0) {
    const ssize_t got = ::read(in.get(), buffer.data(), std::min<std::uint64_t>(buffer.size(), left));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_error(source);
    if (got == 0) break;
    const Status written = write_all(out.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    if (!written) return fail(destination.string() + ": " + written.message());
    left -= static_cast<std::uint64_t>(got);
  }
  // Closed by hand so that an error reported only at close is not lost; release keeps the
  // destructor from closing it again.
  if (::close(out.release()) != 0) return system_error(destination);
  return Copied::Done;
}

}  // namespace

Status copy_extension_folder(const fs::path& source, const fs::path& destination, std::uint64_t& files,
                             std::uint64_t& bytes) {
  ORVEL_TRY(paths::make_private_dirs(destination));
  std::error_code error;
  fs::directory_iterator it(source, error);
  if (error) return fail(source.string() + ": " + error.message());
  // A failed increment turns the iterator into the end iterator, so the loop stops and the check
  // after it reports the error.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const fs::path name = it->path().filename();
    // Applies at every depth, because subfolders come through here too.
    if (name == ".git" || name == "_metadata") continue;
    const fs::path from = source / name;
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return system_error(from);
    if (S_ISLNK(info.st_mode)) continue;
    if (S_ISDIR(info.st_mode)) {
      ORVEL_TRY(copy_extension_folder(from, destination / name, files, bytes));
      continue;
    }
    // Only regular files are copied; other kinds go like links.
    if (!S_ISREG(info.st_mode)) continue;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    files += 1;
    bytes += size;
    if (files > kMaxPackageFiles || bytes > kMaxPackageBytes) return fail("thư mục tiện ích quá lớn");
    auto copied = copy_file(from, destination / name, size);
    if (!copied) return copied.error();
  }
  if (error) return fail(source.string() + ": " + error.message());
  return {};
}

}  // namespace orvel::extensions
