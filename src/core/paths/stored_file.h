#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace orvel::paths {

// `settings.json` → `settings.tmp`: the file a stored record is written to
// before it is renamed over the target.
std::filesystem::path temporary_path(const std::filesystem::path& target);

// `settings.json` → `settings.bad`: where a damaged file is set aside.
std::filesystem::path set_aside_path(const std::filesystem::path& target);

// The opened text of a stored file. Nothing when there is no record to read:
// the file is missing, may not be read, or is sealed while the run has no
// key (it stays in place for a run with the key). A file that cannot be read
// or opened otherwise is logged and set aside, and also gives nothing.
std::optional<std::string> read_stored_text(const std::filesystem::path& path);

// Logs that the record in `path` could not be decoded and sets the file
// aside, so the next save does not destroy the evidence.
void set_aside_unreadable(const std::filesystem::path& path, std::string_view message);

// Logs each warning (under the reader's `log_target`) about the parts of the
// record in `path` that were left out, and copies the file as it stands to the ".bad" name, so that the next
// save, which no longer holds those parts, does not destroy the evidence.
void keep_damaged_copy(const std::filesystem::path& path, const std::vector<std::string>& warnings,
                       std::string_view log_target);

// Seals `text` and stores it atomically through the temporary path.
Status write_stored_text(const std::filesystem::path& path, std::string_view text);

}  // namespace orvel::paths
