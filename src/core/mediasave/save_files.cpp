/*
 * Claims a save's paths before any byte is written and renames the part over the target at the
 * end; until that rename succeeds, dropping SaveFiles removes what was created.
 */
#include "core/mediasave/save_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/fd/unique_fd.h"

namespace orvel::mediasave {

namespace fs = std::filesystem;

Result<SaveFiles> reserve_save_files(const fs::path& folder, std::string_view name) {
  auto reserved = downloads::unique_file_path(folder, name, true);
  if (!reserved) return reserved.error();
  // Members are initialized in order, so both paths are read before the move takes `reserved`
  // apart.
  SaveFiles files{.target = reserved->path(), .part = reserved->part(), .made = std::move(*reserved)};
  return files;
}

Result<SaveFiles> reserve_part_for(const fs::path& target) {
  const fs::path part = downloads::part_path_of(target);
  UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd) return fail(fmt::format("{}: {}", part.string(), std::strerror(errno)));
  // Reached only after the exclusive open succeeded, so a part that was already there never
  // becomes this save's to remove.
  return SaveFiles{.target = target, .part = part, .made = downloads::ReservedFile(part, {})};
}

Status finish_save_files(SaveFiles& files) {
  if (std::rename(files.part.c_str(), files.target.c_str()) != 0)
    return fail(fmt::format("{}: {}", files.target.string(), std::strerror(errno)));
  // Must follow the rename: after a failed one the part still has to be removed.
  files.made.keep();
  return {};
}

}  // namespace orvel::mediasave
