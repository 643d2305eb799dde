/*
 * Judges hosts for the public-only fetchers: resolve takes the answer of lookup, puts its
 * addresses through allows and fails the host on the first one refused, while the check of a whole
 * URL reduces that result to true or false.
 */
#include "core/net/public_resolver.h"

#include <algorithm>

#include "core/url/url.h"

namespace orvel::net {

bool PublicResolver::allows(const IpAddress& address) const {
#ifdef ORVEL_TEST_SEAMS
  if (test_allow_loopback && is_loopback_ip(address)) return true;
#endif
  return is_global_ip(address);
}

Result<std::vector<IpAddress>> PublicResolver::lookup(std::string_view host, Deadline deadline) const {
  if (stop.stop_requested()) return fail(unknown_host_message(host));
#ifdef ORVEL_TEST_SEAMS
  if (test_resolver) return (*test_resolver)(host, deadline);
#endif
  return system_resolve(host, deadline, stop);
}

Result<std::vector<IpAddress>> PublicResolver::resolve(std::string_view host, Deadline deadline) const {
  auto addresses = lookup(host, deadline);
  if (!addresses) return addresses.error();
  // An empty answer would pass the loop below with nothing checked, so it fails here.
  if (addresses->empty()) return fail(unknown_host_message(host));
  for (const IpAddress& address : *addresses)
    if (!allows(address)) return fail(unknown_host_message(host));
  return addresses;
}

bool resolves_to_public_addresses(std::string_view url, const PublicResolver& resolver, Deadline deadline) {
  auto parsed = url::parse(url);
  if (!parsed || !parsed->has_host() || parsed->hostname().empty()) return false;
  return resolver.resolve(parsed->hostname(), deadline).ok();
}

}  // namespace orvel::net
