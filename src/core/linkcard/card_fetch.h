#pragma once

// The fetch behind a link card, run on a fetch job's own thread: the page
// through the public-only agent, redirects followed here so that every hop
// passes the same checks, then its picture. No cookie, no Referer, nothing
// of the tab that showed the link.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/linkcard/link_card_data.h"
#include "core/net/public_agent.h"
#include "core/net/public_resolver.h"

namespace orvel::linkcard {

inline constexpr std::uint64_t kPageReadLimit = 524'288;
inline constexpr std::uint64_t kImageReadLimit = 2'097'152;
inline constexpr int kMaxRedirects = 4;

// The agent of one card job: 6 seconds per request, the card user agent;
// its lookups and requests give up once `stop` is requested.
net::PublicAgentConfig card_agent_config(net::PublicResolver resolver = {}, std::stop_token stop = {});

// The card of the page behind `url`, or none when the address is refused,
// a lookup or request fails, a fifth redirect comes, or the answer is
// neither a page nor a picture. A page whose picture cannot be had still
// gives a card, without the picture.
std::optional<LinkCardData> fetch_link_card(net::PublicAgent& agent, std::string_view url);
std::optional<LinkCardData> fetch_link_card(std::string_view url, net::PublicResolver resolver = {},
                                            std::stop_token stop = {});

// The picture at `address`, when it is an allowed public address and its
// bytes are a PNG, JPEG, GIF, WebP or ICO picture; typed by those bytes.
std::optional<LinkCardImage> fetch_link_image(net::PublicAgent& agent, std::string_view address);

}  // namespace orvel::linkcard
