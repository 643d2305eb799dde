/*
 * Formats calendar dates, today's being read from the wall clock.
 */
#include "core/limits/local_date.h"

#include <fmt/format.h>

namespace orvel::limits {

std::string date_text(const std::tm& date) {
  // std::tm counts years from 1900 and months from 0, so January is tm_mon 0 and prints as "01".
  return fmt::format("{:04}-{:02}-{:02}", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

std::string local_date_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return {};
  return date_text(local);
}

}  // namespace orvel::limits
