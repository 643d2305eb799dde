#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The bare host name a time limit is kept under, from a host or a whole
// address as the user typed it; nothing when no plausible domain remains.
std::optional<std::string> normalize_limit_host(std::string_view text);

}  // namespace orvel
