#pragma once

// The entry names of a ZIP archive's central directory, byte for byte as
// stored (the archive library hands names out with any NUL made a space,
// and a NUL must refuse the name), and where their local headers are.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace orvel::extensions {

struct ZipName {
  std::string name;
  std::uint64_t local_header = 0;  // 0xFFFFFFFF: kept in the ZIP64 fields
};

// The names, in directory order, of the archive whose central directory
// lists `count` entries. Every length is checked against the bytes; an
// end record or directory that does not hold up fails.
Result<std::vector<ZipName>> read_zip_names(std::span<const std::uint8_t> archive, std::uint64_t count);

}  // namespace orvel::extensions
