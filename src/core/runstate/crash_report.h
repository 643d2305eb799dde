#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::runstate {

// The last crash report in the log text, when it was written at `since` (ms
// since the Unix epoch) or later: its title line, a newline and its body,
// cut to 6000 bytes on a character boundary (then "\n…" is appended).
// Each report is a block that begins with a newline and a header line
// "===== <ms> <description> =====".
std::optional<std::string> last_crash_report(std::string_view log, std::uint64_t since);

}  // namespace orvel::runstate
