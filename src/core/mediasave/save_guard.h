#pragma once

// Which network a save made for a page may reach. A file saved from a page
// is fetched by the browser itself, so a page on the internet must not
// make it fetch from the user's machine or local network; only a page that
// lives there itself may.

#include <optional>
#include <string>
#include <string_view>

#include "core/net/public_resolver.h"
#include "core/net/resolver.h"

namespace orvel::mediasave {

// True only when the page's address has a host, the host resolves, and
// every address it resolves to is not public: a page of the local network.
// Everything else (no address, no host, no answer, any public address)
// is false, and the save goes through the public-only agent.
bool page_on_local_network(std::string_view page_url, const net::PublicResolver& resolver, net::Deadline deadline);

// The Referer a save sends for a page: the origin of an http or https
// page with "/" after it, so no path or query of the page leaves the
// browser; none for any other page.
std::optional<std::string> referer_for(std::string_view page_url);

}  // namespace orvel::mediasave
