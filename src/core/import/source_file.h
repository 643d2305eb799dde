#pragma once

// Reading another browser's files without trusting what their names stand
// for: every file is opened read-only and non-blocking, and used only when
// the opened descriptor is a regular file, so a FIFO or a device under a
// data file's name fails at once instead of hanging the reader.

#include <filesystem>
#include <string>

#include "core/fd/unique_fd.h"
#include "core/result.h"

namespace orvel::imports {

// The opened regular file; failures carry the system's text.
Result<UniqueFd> open_source_file(const std::filesystem::path& path);

// The whole content of a regular file.
Result<std::string> read_source_file(const std::filesystem::path& path);

// Whether `path` names a regular file, symbolic links followed.
bool is_regular_source(const std::filesystem::path& path);

}  // namespace orvel::imports
