#pragma once

// Name resolution with a deadline, for fetchers that must see every
// address a name leads to before anything connects to it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/ip_address.h"
#include "core/result.h"

namespace orvel::net {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// Looks up a host (a name or an address literal) and gives its addresses.
// A name that does not exist fails with `unknown_host_message`.
using Resolver = std::function<Result<std::vector<IpAddress>>(std::string_view host, Deadline deadline)>;

// The failure of a name that does not exist, and of one a public-only
// fetcher must not reach: the two are told apart nowhere.
std::string unknown_host_message(std::string_view host);

// The system resolver, given up at the deadline or when `stop` is
// requested (the lookup itself then ends on its own in the background).
// Duplicates are dropped; the order is the resolver's.
Result<std::vector<IpAddress>> system_resolve(std::string_view host, Deadline deadline, std::stop_token stop = {});

}  // namespace orvel::net
