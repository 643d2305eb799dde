#pragma once

#include <cstdint>
#include <string>

namespace orvel::limits {

// A number of minutes in words: "45 phút", "2 giờ", "1 giờ 30 phút".
std::string duration_text(std::uint64_t minutes);

}  // namespace orvel::limits
