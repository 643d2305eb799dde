#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::testing {

// The text after a leading time stamp of `digits` decimal digits (any
// number when 0) and one space; nothing when it does not start with one.
inline std::optional<std::string> after_time_stamp(std::string_view line, std::size_t digits = 0) {
  std::size_t n = 0;
  while (n < line.size() && line[n] >= '0' && line[n] <= '9') ++n;
  if (n == 0 || (digits != 0 && n != digits) || n >= line.size() || line[n] != ' ') return std::nullopt;
  return std::string(line.substr(n + 1));
}

}  // namespace orvel::testing
