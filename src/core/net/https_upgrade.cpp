/*
 * Turns plain-http addresses into https ones, leaving alone the hosts that https_exempt_host
 * judges local and those the caller lists. The address is parsed once to check its scheme and
 * host, rebuilt as text with the new scheme, then parsed again so that the result is in normal
 * form. Each refusal along the way gives nullopt.
 */
#include "core/net/https_upgrade.h"

#include "core/helpers/helpers.h"
#include "core/net/ip_address.h"
#include "core/url/url.h"

namespace orvel::net {
namespace {

bool ends_with_label(std::string_view host, std::string_view label) {
  return host == label ||
         (host.size() > label.size() && host.ends_with(label) && host[host.size() - label.size() - 1] == '.');
}

}  // namespace

bool https_exempt_host(std::string_view host) {
  while (host.ends_with('.')) host.remove_suffix(1);
  if (host.empty()) return true;
  if (std::optional<IpAddress> ip = parse_ip_address(host)) return !is_global_ip(*ip);
  // Has to follow the address check: an IPv6 literal has no dot either, so a public one would pass
  // for a one-label name.
  if (host.find('.') == std::string_view::npos) return true;
  return ends_with_label(host, "localhost") || ends_with_label(host, "local");
}

std::optional<std::string> https_upgrade_url(std::string_view address,
                                             const std::set<std::string, std::less<>>& plain_allowed) {
  Result<url::Url> parsed = url::parse(address);
  if (!parsed || parsed->scheme_type() != url::Scheme::Http) return std::nullopt;
  const std::optional<std::string> host = url_host(parsed->href());
  if (!host || https_exempt_host(*host) || plain_allowed.contains(*host)) return std::nullopt;
  std::string secure = "https:";
  secure += parsed->href().substr(parsed->protocol().size());
  // The parser drops a port that is its scheme's default: http's 80 then
  // reads as https's 443, and an explicit other port stays.
  Result<url::Url> upgraded = url::parse(secure);
  if (!upgraded) return std::nullopt;
  return std::string(upgraded->href());
}

}  // namespace orvel::net
