#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvel::update {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  auto operator<=>(const Version&) const = default;
};

// "v1.2.3-beta" → 1.2.3: white space trimmed, every leading "v" dropped,
// anything from the first "-" or "+" ignored, up to three dotted decimal
// parts (missing ones are 0). None for any other text.
std::optional<Version> parse_version(std::string_view text);

}  // namespace orvel::update
