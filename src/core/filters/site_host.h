#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The key under which per-site records (boosts) are kept: trimmed, trailing
// dots and one leading "www." removed, ASCII lower-cased; nothing when the
// result is empty, longer than 255 bytes or holds anything but a-z, 0-9,
// "-", "." and ":".
std::optional<std::string> normalize_site_host(std::string_view host);

}  // namespace orvel
