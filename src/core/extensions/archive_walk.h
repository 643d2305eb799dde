#pragma once

// Writing a ZIP archive's entries, checked one by one, through a files
// writer.

#include <cstdint>
#include <span>

#include "core/extensions/files_writer.h"
#include "core/result.h"

namespace orvel::extensions {

// Opens the archive (its central directory at the end), checks the entry
// count and the sizes the directory declares, then prepares `out` and
// writes the entries in directory order: folders and regular files only,
// nothing below a top-level `_metadata`, later entries over earlier ones.
// Only stored and DEFLATE entries without encryption are read, none past
// the size it declares, and no more than the package limit in total.
Status extract_archive(std::span<const std::uint8_t> archive, FilesWriter& out);

}  // namespace orvel::extensions
