// The log file is read back after a crash, whatever the crash left in it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "core/runstate/crash_report.h"
#include "core/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view log(reinterpret_cast<const char*>(data), size);
  const auto report = orvel::runstate::last_crash_report(log, 0);
  if (report && report->size() > 6000 + std::string_view("\n…").size())
    orvel::broken_invariant("crash report longer than its limit");
  if (report && orvel::text::is_valid_utf8(log) && !orvel::text::is_valid_utf8(*report))
    orvel::broken_invariant("crash report cut inside a character");
  return 0;
}
