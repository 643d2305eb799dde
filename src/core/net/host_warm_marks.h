#pragma once

// Which hosts had their name looked up ahead lately, so that text typed
// into the address bar key by key does not start a lookup per key.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orvel::net {

// Host → when its name was last looked up ahead, in ms since the Unix epoch.
using WarmedHosts = std::map<std::string, uint64_t, std::less<>>;

// Hosts looked up within this long are not looked up again.
inline constexpr uint64_t kHostWarmInterval = 120'000;
// Past this many marks the stale ones go, and all of them when they are
// all recent, so the map stays small whatever a page asks.
inline constexpr size_t kWarmedHostsLimit = 128;

// Whether a lookup of `host` should start at `now_ms`; when it should, the
// host is marked with that time. A host `is_valid_hostname` refuses never
// starts one.
bool mark_host_warmed(WarmedHosts& warmed, std::string_view host, uint64_t now_ms);

}  // namespace orvel::net
