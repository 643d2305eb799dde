#include "core/helpers/helpers.h"

namespace orvel {

std::string take_chars(std::string_view text, std::size_t n) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < n; ++taken) {
    ++end;
    // Continuation bytes (10xxxxxx) belong to the character just started.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(text.substr(0, end));
}

}  // namespace orvel
