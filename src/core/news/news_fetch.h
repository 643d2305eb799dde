#pragma once

// Fetching the news feeds, on a worker's own thread: every feed through
// the public-only agent, redirects followed here so that each hop passes
// the same checks, then the feeds' articles merged into one list.

#include <chrono>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/public_agent.h"
#include "core/net/public_resolver.h"
#include "core/news/feed_parse.h"
#include "core/news/news_item.h"
#include "core/news/news_sources.h"

namespace orvel::news {

inline constexpr int kMaxFeedRedirects = 5;
inline constexpr std::chrono::seconds kFeedTimeout{8};

// The agent of the browser's own background fetches, presenting it as a
// desktop browser; each request ends after `timeout`. Its lookups and
// requests give up once `stop` is requested.
net::PublicAgent http_agent(std::chrono::seconds timeout, net::PublicResolver resolver = {}, std::stop_token stop = {});

// The articles of one feed, in its order; none when the address or a
// redirect is refused, a request fails, a sixth redirect comes, or the body
// is longer than 4 MiB or not UTF-8.
std::vector<NewsItem> parse_next_feed(net::PublicAgent& agent, const NewsSource& source);

// The articles of the feeds of `table` whose ids are `selected`, merged in
// table order into at most 24. Feeds left once the agent's stop is asked
// are not fetched.
std::vector<NewsItem> collect_news(net::PublicAgent& agent, std::span<const std::string> selected,
                                   std::span<const NewsSource> table = kNewsSources);

}  // namespace orvel::news
