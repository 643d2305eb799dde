#pragma once

// The HTTPS-only rule: which plain-http addresses a page load asks for in
// their secure form. Addresses of the user's own machine and network stay
// as they are: they seldom have a certificate anyone could check.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvel::net {

// Whether plain http to the host (lower case, IPv6 in brackets or not)
// stays plain: loopback, private, link-local and other non-public IP
// addresses, "localhost" and names under it, one-label names (a local
// network's own) and names under ".local".
bool https_exempt_host(std::string_view host);

// The https address to load in place of a plain-http one: the same
// address with the scheme changed (port 80 becomes the default port, any
// other is kept). None for every other scheme, for an exempt host and for
// the hosts in `plain_allowed` (the user let them load over http).
std::optional<std::string> https_upgrade_url(std::string_view address,
                                             const std::set<std::string, std::less<>>& plain_allowed);

}  // namespace orvel::net
