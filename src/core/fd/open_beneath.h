#pragma once

// Opening a file inside a folder without leaving it: no "..", no absolute
// path and no symbolic link anywhere on the way.

#include <filesystem>
#include <string_view>

#include "core/fd/unique_fd.h"
#include "core/result.h"

namespace orvel {

// The folder itself, when it is a folder and not a link to one.
Result<UniqueFd> open_folder_no_link(const std::filesystem::path& folder);

// The entry at `relative` below the open folder, for reading; fails for a
// path that would lead out of it or through a link, and where the kernel
// cannot resolve a path under these rules.
Result<UniqueFd> open_beneath(const UniqueFd& folder, std::string_view relative);

}  // namespace orvel
