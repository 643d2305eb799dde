#pragma once

// The proxies the process environment names, read with the rules of the
// HTTP library, so that a fetcher knows which of its connections go
// through a proxy and which go straight to the site.

#include <optional>
#include <string>
#include <string_view>

#include "core/url/url.h"

namespace orvel::net {

struct ProxyEnvironment {
  std::string http_proxy;   // http_proxy (lower case only)
  std::string https_proxy;  // https_proxy, else HTTPS_PROXY
  std::string all_proxy;    // all_proxy, else ALL_PROXY
  std::string no_proxy;     // no_proxy, else NO_PROXY

  static ProxyEnvironment from_process();
};

// The proxy for a request to `url`, or none when it goes direct: the
// scheme's variable, else all_proxy, unless no_proxy names the host.
std::optional<std::string> proxy_for(const url::Url& url, const ProxyEnvironment& env);

// Whether a no_proxy list (names and addresses separated by commas or
// white space) sends `host` direct: "*" sends every host; a name matches
// itself and the names under it, a leading dot changing nothing; an
// address matches itself or, written with "/bits", its network.
bool no_proxy_matches(std::string_view no_proxy, std::string_view host);

}  // namespace orvel::net
