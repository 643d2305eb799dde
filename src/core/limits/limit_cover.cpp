/*
 * Builds the calls to one page function that show or remove the cover, told apart by the `over`
 * flag.
 */
#include "core/limits/limit_cover.h"

#include <nlohmann/json.hpp>

#include "core/ipc/page_calls.h"
#include "core/limits/duration_text.h"

namespace orvel::limits {
namespace {

constexpr std::string_view kCoverFunction = "__orvelLimit";

}  // namespace

std::string limit_cover_script(const LimitUsage& over) {
  // Rounds up, so 61 seconds count as 2 minutes. Dividing first avoids the overflow that adding 59
  // to a huge count could cause.
  const std::uint64_t used_minutes = over.used / 60 + (over.used % 60 != 0);
  return ipc::js_call_value(kCoverFunction, {{"over", true},
                                             {"host", over.host},
                                             {"used", duration_text(used_minutes)},
                                             {"limit", duration_text(over.limit)}});
}

std::string limit_uncover_script() {
  return ipc::js_call_value(kCoverFunction, {{"over", false}});
}

}  // namespace orvel::limits
