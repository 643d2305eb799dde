// Whatever text reaches the log, it stays on its one line: no line break,
// carriage return or other control character gets through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string line = orvel::log::format_log_line(1, orvel::log::Level::Info, "orvel_browser", text);
  if (line.back() != '\n') std::abort();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) std::abort();
  }
  return 0;
}
