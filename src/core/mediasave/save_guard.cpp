/*
 * Decides, by parsing the page's address and resolving its host, whether a save may reach the
 * local network, and what Referer it carries; an address that does not parse gets the stricter
 * answer from both.
 */
#include "core/mediasave/save_guard.h"

#include <algorithm>

#include "core/url/url.h"

namespace orvel::mediasave {

bool page_on_local_network(std::string_view page_url, const net::PublicResolver& resolver, net::Deadline deadline) {
  auto page = url::parse(page_url);
  if (!page || page->hostname().empty()) return false;
  std::string_view host = page->hostname();
  // An IPv6 host such as "[::1]" is looked up as "::1".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  auto addresses = resolver.lookup(host, deadline);
  // none_of is true for an empty list, so an empty answer has to be turned away before it.
  if (!addresses || addresses->empty()) return false;
  return std::none_of(addresses->begin(), addresses->end(),
                      [&](const net::IpAddress& address) { return resolver.allows(address); });
}

std::optional<std::string> referer_for(std::string_view page_url) {
  auto page = url::parse(page_url);
  if (!page || (page->scheme_type() != url::Scheme::Http && page->scheme_type() != url::Scheme::Https))
    return std::nullopt;
  return page->origin() + "/";
}

}  // namespace orvel::mediasave
