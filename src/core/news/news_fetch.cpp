/*
 * Downloads the selected feeds one after another and turns them into a single article list. For
 * each selected source of the table the text is fetched, parsed and sorted, and the lists are
 * merged once the walk ends. A feed that fails gives an empty list, so the others still count. The
 * timeout and the stop token travel in the agent's configuration, which the steps here read back
 * from it.
 */
#include "core/news/news_fetch.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "core/news/feed_parse.h"
#include "core/news/news_merge.h"
#include "core/text/utf8.h"
#include "core/url/url.h"

namespace orvel::news {
namespace {

bool is_redirect(long status) {
  return status >= 300 && status <= 399;
}

// The feed's text after redirects, each hop checked as the first was.
std::optional<std::string> fetch_feed_text(net::PublicAgent& agent, std::string_view address) {
  auto current = url::parse(address);
  if (!current) return std::nullopt;
  net::PublicRequest request;
  // Nothing of a redirect is read; a body past the cap is cut there and
  // marked as cut, which refuses the feed.
  request.body_limit = [](long status, const std::vector<net::Header>&) -> std::uint64_t {
    return is_redirect(status) ? 0 : kMaxFeedBytes;
  };
  for (int redirects = 0;;) {
    // Each hop gets a fresh deadline, so at 8 seconds and five redirects one feed may take about
    // 48 seconds.
    const net::Deadline deadline = net::Clock::now() + agent.config().timeout;
    // Lookup and request share the deadline: a slow lookup leaves less time for the transfer.
    if (!net::resolves_to_public_addresses(current->href(), agent.config().resolver, deadline)) return std::nullopt;
    request.deadline = deadline;
    auto response = agent.get(current->href(), request);
    if (!response) return std::nullopt;
    if (!is_redirect(response->status)) {
      if (response->truncated || !text::is_valid_utf8(response->body)) return std::nullopt;
      return std::move(response->body);
    }
    const auto location = response->header("location");
    // Tested before the count rises, so at most six requests go out.
    if (!location || redirects == kMaxFeedRedirects) return std::nullopt;
    // A relative location is resolved against the address that sent it.
    auto target = url::parse(*location, *current);
    if (!target) return std::nullopt;
    ++redirects;
    current = std::move(target);
  }
}

}  // namespace

net::PublicAgent http_agent(std::chrono::seconds timeout, net::PublicResolver resolver, std::stop_token stop) {
  net::PublicAgentConfig config;
  config.user_agent = fmt::format("Mozilla/5.0 (X11; Linux x86_64) Orvel/{}", ORVEL_VERSION);
  config.timeout = timeout;
  config.resolver = std::move(resolver);
  // Copied here because the next line moves the token away.
  config.resolver.stop = stop;
  config.stop = std::move(stop);
  return net::make_public_agent(std::move(config));
}

std::vector<NewsItem> parse_next_feed(net::PublicAgent& agent, const NewsSource& source) {
  const std::optional<std::string> text = fetch_feed_text(agent, source.url);
  if (!text) return {};
  return parse_feed(*text, source.name);
}

std::vector<NewsItem> collect_news(net::PublicAgent& agent, std::span<const std::string> selected,
                                   std::span<const NewsSource> table) {
  std::vector<std::vector<NewsItem>> feeds;
  for (const NewsSource& source : table) {
    // Stopping keeps the feeds already fetched; they are still merged.
    if (agent.config().stop.stop_requested()) break;
    if (std::find(selected.begin(), selected.end(), source.id) == selected.end()) continue;
    feeds.push_back(parse_next_feed(agent, source));
    sort_feed(feeds.back());
  }
  return merge_feeds(std::move(feeds));
}

}  // namespace orvel::news
