/*
 * Splits minutes into hours and a remainder; below an hour only minutes are named, so 0 gives "0
 * phút".
 */
#include "core/limits/duration_text.h"

#include <fmt/format.h>

namespace orvel::limits {

std::string duration_text(std::uint64_t minutes) {
  if (minutes < 60) return fmt::format("{} phút", minutes);
  if (minutes % 60 == 0) return fmt::format("{} giờ", minutes / 60);
  return fmt::format("{} giờ {} phút", minutes / 60, minutes % 60);
}

}  // namespace orvel::limits
