/*
 * Claims a file name by creating it exclusively, so that the existence check and the claim are one
 * step. reserve_file walks the plain name, the numbered names and the random ones, try_name makes
 * each candidate with its temporary file if asked, and the first success comes back as a
 * ReservedFile. That object owns what was made and unlinks it on destruction unless keep was
 * called. A taken name moves the search on, while other errors end it.
 */
#include "core/downloads/reserve_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "core/downloads/file_names.h"
#include "core/fd/unique_fd.h"
#include "core/vault/random.h"

namespace orvel::downloads {
namespace fs = std::filesystem;
namespace {

// One name inside the folder: no separator, no NUL, not "." or "..".
bool plain_file_name(std::string_view name) {
  // A NUL would end the string at c_str(), so a name with one inside would create a file under its
  // shorter front part.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Creates the file only when nothing at all is at the path; false when
// something is.
Result<bool> create_exclusive(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    UniqueFd closed(fd);
    return true;
  }
  if (errno == EEXIST) return false;
  return fail(fmt::format("{}: {}", path.string(), std::strerror(errno)));
}

// The reservation of one candidate name, nothing when it (or its
// temporary file) is taken.
Result<std::optional<ReservedFile>> try_name(const fs::path& folder, const std::string& name, bool with_part) {
  // Tested again because cutting and tagging made a new name from the one reserve_file checked.
  if (!plain_file_name(name)) return fail(fmt::format("tên tệp không hợp lệ: {}", name));
  const fs::path path = folder / name;
  const Result<bool> made = create_exclusive(path);
  if (!made) return made.error();
  if (!*made) return std::optional<ReservedFile>();
  if (!with_part) return std::optional<ReservedFile>(ReservedFile(path, {}));
  const fs::path part = part_path_of(path);
  const Result<bool> part_made = create_exclusive(part);
  // No ReservedFile owns the new file yet, so it is unlinked by hand, whether its temporary file
  // was taken or could not be created.
  if (!part_made || !*part_made) ::unlink(path.c_str());
  if (!part_made) return part_made.error();
  if (!*part_made) return std::optional<ReservedFile>();
  return std::optional<ReservedFile>(ReservedFile(path, part));
}

std::string random_tag() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag = " (";
  for (const char byte : vault::random_bytes(4)) {
    const auto b = static_cast<unsigned char>(byte);
    // The high half goes first: byte 0x1A adds "1a", so four bytes give eight digits.
    tag += kHex[b >> 4];
    tag += kHex[b & 15];
  }
  tag += ')';
  return tag;
}

}  // namespace

ReservedFile::ReservedFile(fs::path path, fs::path part)
    : path_(std::move(path)), part_(std::move(part)), owned_(true) {}

ReservedFile::ReservedFile(ReservedFile&& other) noexcept
    : path_(std::move(other.path_)), part_(std::move(other.part_)), owned_(std::exchange(other.owned_, false)) {}

ReservedFile& ReservedFile::operator=(ReservedFile&& other) noexcept {
  // The files held so far are removed before the new ones are taken over; the self check stops an
  // object from deleting its own.
  if (this != &other) {
    remove_made();
    path_ = std::move(other.path_);
    part_ = std::move(other.part_);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

ReservedFile::~ReservedFile() {
  remove_made();
}

void ReservedFile::keep() {
  owned_ = false;
}

void ReservedFile::remove_made() {
  // Clearing the flag first makes a second call do nothing, and a kept, moved-from or default
  // object unlinks nothing.
  if (!std::exchange(owned_, false)) return;
  ::unlink(path_.c_str());
  if (!part_.empty()) ::unlink(part_.c_str());
}

fs::path part_path_of(const fs::path& target) {
  fs::path part = target;
  part += split_file_name(target.filename().native()).suffix.empty() ? "..part" : ".part";
  return part;
}

Result<ReservedFile> reserve_file(const fs::path& folder, std::string_view name, unsigned numbered, bool with_part) {
  if (!plain_file_name(name)) return fail(fmt::format("tên tệp không hợp lệ: {}", name));
  const NameParts parts = split_file_name(name);
  auto attempt = [&](std::string_view tag) {
    return try_name(folder, fit_file_name(parts.stem, tag, parts.suffix), with_part);
  };
  // n runs from 0, the untagged name, through numbered itself: kDownloadNumberedNames allows 1000
  // attempts.
  for (unsigned n = 0; n <= numbered; ++n) {
    auto reserved = attempt(n == 0 ? std::string() : fmt::format(" ({})", n));
    if (!reserved) return reserved.error();
    // Moving out takes the ownership along, so the local's destructor leaves the new files in
    // place.
    if (*reserved) return std::move(**reserved);
  }
  for (unsigned i = 0; i < kRandomNames; ++i) {
    auto reserved = attempt(random_tag());
    if (!reserved) return reserved.error();
    if (*reserved) return std::move(**reserved);
  }
  return fail(fmt::format("{}: không còn tên tệp nào trống", (folder / std::string(name)).string()));
}

Result<ReservedFile> unique_file_path(const fs::path& folder, std::string_view name, bool with_part) {
  return reserve_file(folder, name, kSaveNumberedNames, with_part);
}

}  // namespace orvel::downloads
