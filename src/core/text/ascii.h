#pragma once

#include <string>
#include <string_view>

namespace orvel::text {

// A copy with the ASCII letters lowered and every other byte kept.
std::string ascii_lower(std::string_view text);

}  // namespace orvel::text
