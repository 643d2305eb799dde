/*
 * Keeps one time mark per host in the caller's map and decides from its age whether a new lookup
 * may start.
 */
#include "core/net/host_warm_marks.h"

#include "core/net/host_names.h"

namespace orvel::net {
namespace {

// A clock that went back counts as no time passed.
uint64_t age(uint64_t marked, uint64_t now_ms) {
  // Without the comparison, the unsigned subtraction would wrap to a huge age.
  return now_ms > marked ? now_ms - marked : 0;
}

}  // namespace

bool mark_host_warmed(WarmedHosts& warmed, std::string_view host, uint64_t now_ms) {
  if (!is_valid_hostname(host)) return false;
  // A mark made at 1'000 refuses up to 120'999 and allows a lookup again at 121'000.
  if (auto it = warmed.find(host); it != warmed.end() && age(it->second, now_ms) < kHostWarmInterval) return false;
  if (warmed.size() >= kWarmedHostsLimit) {
    std::erase_if(warmed, [&](const auto& entry) { return age(entry.second, now_ms) >= kHostWarmInterval; });
    if (warmed.size() >= kWarmedHostsLimit) warmed.clear();
  }
  // Overwrites a stale mark that may still be there; a plain insert would keep the old time.
  warmed.insert_or_assign(std::string(host), now_ms);
  return true;
}

}  // namespace orvel::net
