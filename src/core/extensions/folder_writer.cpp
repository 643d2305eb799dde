/*
 * Makes folders and files on disk by walking open descriptors instead of path strings. prepare()
 * must succeed first, because each walk starts from the descriptor it stores. make_folder and
 * create_file share step_into, which makes one component and opens it relative to the folder where
 * the walk stands. A walk owns the folders it opened, while a created file's descriptor moves into
 * the returned FileOut.
 */
#include "core/extensions/folder_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/paths/paths.h"

namespace orvel::extensions {
namespace {

Error system_error(const std::string& what) {
  return fail(what + ": " + std::strerror(errno));
}

class FdFileOut final : public FileOut {
 public:
  FdFileOut(UniqueFd fd, std::string name) : fd_(std::move(fd)), name_(std::move(name)) {}

  Status write(std::string_view bytes) override {
    const Status written = write_all(fd_.get(), bytes);
    if (!written) return fail(name_ + ": " + written.message());
    return {};
  }

  Status finish() override {
    // release() comes first so that fd_ no longer owns the number being closed. The result counts
    // because some file systems report a failed write only at close.
    if (::close(fd_.release()) != 0) return system_error(name_);
    return {};
  }

 private:
  UniqueFd fd_;
  std::string name_;
};

// The folders opened along a walk; the last is where it stands.
struct Walk {
  int top;
  std::vector<UniqueFd> opened;
  std::string shown;  // the path walked, for error texts

  int here() const { return opened.empty() ? top : opened.back().get(); }
};

Status step_into(Walk& walk, const std::string& name) {
  if (name == "..") {
    // Goes back to the parent already held instead of opening ".." on disk; at the top it does
    // nothing. Steps "a", "..", "b" make both a and b in the top folder.
    if (!walk.opened.empty()) walk.opened.pop_back();
    walk.shown += walk.shown.empty() ? name : "/" + name;
    return {};
  }
  walk.shown += walk.shown.empty() ? name : "/" + name;
  // EEXIST says only that something has the name. The openat below then refuses a file through
  // O_DIRECTORY and a link through O_NOFOLLOW.
  if (::mkdirat(walk.here(), name.c_str(), 0700) != 0 && errno != EEXIST) return system_error(walk.shown);
  UniqueFd fd(::openat(walk.here(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return system_error(walk.shown);
  walk.opened.push_back(std::move(fd));
  return {};
}

}  // namespace

Status FolderWriter::prepare() {
  ORVEL_TRY(paths::make_private_dirs(top_));
  top_fd_ = UniqueFd(::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!top_fd_) return system_error(top_.string());
  return {};
}

Status FolderWriter::make_folder(std::span<const std::string> steps) {
  Walk walk{top_fd_.get(), {}, {}};
  for (const std::string& step : steps) ORVEL_TRY(step_into(walk, step));
  return {};
}

Result<std::unique_ptr<FileOut>> FolderWriter::create_file(std::span<const std::string> folder,
                                                           const std::string& name) {
  Walk walk{top_fd_.get(), {}, {}};
  for (const std::string& step : folder) ORVEL_TRY(step_into(walk, step));
  const std::string shown = walk.shown.empty() ? name : walk.shown + "/" + name;
  // O_NOFOLLOW guards the last component only; step_into has already opened the ones before it the
  // same way.
  UniqueFd fd(::openat(walk.here(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd) return system_error(shown);
  return std::unique_ptr<FileOut>(std::make_unique<FdFileOut>(std::move(fd), shown));
}

}  // namespace orvel::extensions
