/*
 * Lowers byte by byte through the char overload, leaving multi-byte UTF-8 intact.
 */
#include "core/text/ascii.h"

namespace orvel::text {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

}  // namespace orvel::text
