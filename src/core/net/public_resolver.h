#pragma once

// What the public-only fetchers may reach: hosts whose every address is
// public. The pre-check before a request and the agent's own lookup at
// connection time both judge addresses here.

#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "core/net/ip_address.h"
#include "core/net/resolver.h"
#include "core/result.h"

namespace orvel::net {

// The name resolution of the public-only agent and of the pre-check: the
// system's lookups, each answer judged address by address.
struct PublicResolver {
#ifdef ORVEL_TEST_SEAMS
  // Test seams, never set by the browser (scripts/check-layers holds it to
  // that) and not built into it: a resolver in place of the system's, and
  // loopback (127.0.0.0/8 and ::1, nothing else) counted as public so that
  // a test server on 127.0.0.1 can stand in for a site.
  std::optional<Resolver> test_resolver{};
  bool test_allow_loopback = false;
#endif
  // The fetch these lookups serve is being abandoned: a lookup under way
  // gives up and none starts.
  std::stop_token stop{};

  bool allows(const IpAddress& address) const;
  Result<std::vector<IpAddress>> lookup(std::string_view host, Deadline deadline) const;
  // The addresses of `host` when every one of them is allowed; otherwise
  // the failure of a host that does not exist, so that nothing of the
  // host is used, not even its public addresses.
  Result<std::vector<IpAddress>> resolve(std::string_view host, Deadline deadline) const;
};

// True when the address parses, has a host, and that host (as the parser
// writes it, an IPv6 literal with its brackets) resolves to addresses that
// are all public. Every failure is false.
bool resolves_to_public_addresses(std::string_view url, const PublicResolver& resolver = {},
                                  Deadline deadline = Clock::now() + std::chrono::seconds(6));

}  // namespace orvel::net
