#pragma once

// What the user hands the browser as an extension: the bytes of a .crx or
// .zip file, or the path of an unpacked extension folder.

#include <cstdint>
#include <filesystem>
#include <variant>
#include <vector>

namespace orvel::extensions {

using PackageBytes = std::vector<std::uint8_t>;

struct ExtensionPackage {
  std::variant<PackageBytes, std::filesystem::path> content;
};

}  // namespace orvel::extensions
