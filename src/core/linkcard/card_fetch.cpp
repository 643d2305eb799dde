/*
 * Fetches a page and its picture and makes a link card of them. The address is checked, then
 * requested hop by hop, with each redirect target checked again before it is asked for. The final
 * answer's content type decides the rest: a picture becomes a card directly, a page is parsed and
 * its picture fetched with a second kind of request, and anything else gives no card. Body limits
 * are chosen from the headers, so unwanted bodies are not read.
 */
#include "core/linkcard/card_fetch.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/images/image_type.h"
#include "core/linkcard/card_html.h"
#include "core/linkcard/card_text.h"
#include "core/linkcard/preview_policy.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"
#include "core/url/url.h"

namespace orvel::linkcard {
namespace {

constexpr size_t kTitleChars = 160;

// Visible ASCII, spaces and tabs: what a header value may be read as text.
bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

std::string content_type_of(const std::vector<net::Header>& headers) {
  // The first content-type header decides. A value with other characters gives the empty text,
  // which kind_of treats as Other.
  for (const auto& [name, value] : headers)
    if (name == "content-type") return is_visible_ascii(value) ? text::ascii_lower(value) : std::string();
  return {};
}

enum class Kind { Page, Image, Other };

Kind kind_of(std::string_view content_type) {
  if (content_type.starts_with("image/")) return Kind::Image;
  // A search rather than a comparison, so "text/html; charset=utf-8" and "application/xhtml+xml"
  // both count as pages.
  if (content_type.find("html") != std::string_view::npos) return Kind::Page;
  return Kind::Other;
}

bool is_http(const url::Url& u) {
  return u.scheme_type() == url::Scheme::Http || u.scheme_type() == url::Scheme::Https;
}

// The address may be fetched and its host leads only to public addresses.
bool may_fetch(const net::PublicAgent& agent, std::string_view address, net::Deadline deadline) {
  // The address rule comes first, so a refused address causes no host lookup.
  return preview_url_allowed(address) && net::resolves_to_public_addresses(address, agent.config().resolver, deadline);
}

net::Deadline request_deadline(const net::PublicAgent& agent) {
  // Counted from the moment of the call, so the host lookup and the request that follows share one
  // timeout.
  return net::Clock::now() + agent.config().timeout;
}

std::vector<std::uint8_t> as_bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

LinkCardData direct_image_card(const url::Url& page, std::string body) {
  const std::string_view path = page.pathname();
  LinkCardData card;
  card.url = std::string(page.href());
  // The last path segment serves as title: "/a/cat.png" gives "cat.png". Without a slash, rfind
  // gives npos, and adding 1 wraps to 0, which takes the whole path.
  card.title = clean_card_text(path.substr(path.rfind('/') + 1), kTitleChars);
  std::string_view host = page.hostname();
  while (host.starts_with("www.")) host.remove_prefix(4);
  card.site = std::string(host);
  card.image_url = card.url;
  // The picture is typed by its bytes, not by the content type the server sent.
  card.image = LinkCardImage{std::string(images::sniff_image_mime(body)), as_bytes(body)};
  return card;
}

}  // namespace

net::PublicAgentConfig card_agent_config(net::PublicResolver resolver, std::stop_token stop) {
  net::PublicAgentConfig config;
  config.user_agent =
      fmt::format("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Orvel/{}", ORVEL_VERSION);
  config.timeout = std::chrono::seconds(6);
  config.resolver = std::move(resolver);
  // Set after the resolver is moved in, which would otherwise overwrite it, and before `stop`
  // itself is moved away.
  config.resolver.stop = stop;
  config.stop = std::move(stop);
  return config;
}

std::optional<LinkCardData> fetch_link_card(std::string_view url, net::PublicResolver resolver, std::stop_token stop) {
  // Repeats the check of the other overload so that no agent is made for a refused address.
  if (!preview_url_allowed(url)) return std::nullopt;
  auto agent = net::make_public_agent(card_agent_config(std::move(resolver), std::move(stop)));
  return fetch_link_card(agent, url);
}

std::optional<LinkCardData> fetch_link_card(net::PublicAgent& agent, std::string_view url) {
  if (!preview_url_allowed(url)) return std::nullopt;
  auto current = url::parse(url);
  if (!current) return std::nullopt;

  net::PublicRequest request;
  request.headers = {"Accept: text/html,application/xhtml+xml,image/*;q=0.8", "Accept-Language: vi,en;q=0.8"};
  // Only what will be used is read: a page's head, a picture, and nothing
  // of a redirect or of an answer that is neither.
  request.body_limit = [](long status, const std::vector<net::Header>& headers) -> std::uint64_t {
    if (status >= 300 && status <= 399) return 0;
    switch (kind_of(content_type_of(headers))) {
      case Kind::Page: return kPageReadLimit;
      case Kind::Image: return kImageReadLimit;
      case Kind::Other: break;
    }
    return 0;
  };

  std::optional<net::PublicResponse> final;
  // Leaves only by returning or by the break after `final` is set, so `final` holds an answer
  // below the loop.
  for (int redirects = 0;;) {
    // Every hop gets a new deadline, so a chain of redirects may take longer in all than one
    // timeout.
    const net::Deadline deadline = request_deadline(agent);
    if (!may_fetch(agent, current->href(), deadline)) return std::nullopt;
    request.deadline = deadline;
    auto response = agent.get(current->href(), request);
    if (!response) return std::nullopt;
    if (response->status < 300 || response->status > 399) {
      final = std::move(*response);
      break;
    }
    const auto location = response->header("location");
    if (!location || !is_visible_ascii(*location)) return std::nullopt;
    // Resolved against the current hop, so a Location of "/b" stays on the same host.
    auto target = url::parse(*location, *current);
    if (!target) return std::nullopt;
    // Tested before counting: four redirects are followed, making five requests at most, and the
    // fifth redirect ends the fetch.
    if (redirects == kMaxRedirects) return std::nullopt;
    ++redirects;
    current = std::move(target);
  }

  auto page = url::parse(final->url);
  if (!page) return std::nullopt;
  switch (kind_of(content_type_of(final->headers))) {
    case Kind::Image:
      // An image content type is not enough; the body must also look like a picture.
      if (!images::is_image_data(final->body)) return std::nullopt;
      return direct_image_card(*page, std::move(final->body));
    case Kind::Page: {
      // The parser reads its input as UTF-8, so the body is repaired first. `page` is the base for
      // relative picture addresses.
      LinkCardData card = parse_link_card_html(text::repair_utf8(final->body), *page);
      if (card.image_url) {
        // A failed picture does not fail the card; image_url stays set even then.
        if (auto image = fetch_link_image(agent, *card.image_url)) card.image = std::move(*image);
      }
      return card;
    }
    case Kind::Other: break;
  }
  return std::nullopt;
}

std::optional<LinkCardImage> fetch_link_image(net::PublicAgent& agent, std::string_view address) {
  auto parsed = url::parse(address);
  if (!parsed || !is_http(*parsed)) return std::nullopt;
  const net::Deadline deadline = request_deadline(agent);
  // The picture's address may come from the page's own markup and name another host, so it goes
  // through the same checks as a page address.
  if (!may_fetch(agent, address, deadline)) return std::nullopt;
  net::PublicRequest request;
  request.headers = {"Accept: image/avif,image/webp,image/png,image/jpeg,image/*;q=0.8"};
  request.deadline = deadline;
  // An answer other than a success is no picture, whatever its body holds.
  request.body_limit = [](long status, const std::vector<net::Header>&) -> std::uint64_t {
    return status >= 200 && status <= 299 ? kImageReadLimit : 0;
  };
  auto response = agent.get(address, request);
  // Redirects are not followed for pictures: a 302 ends here without one.
  if (!response || response->status < 200 || response->status > 299) return std::nullopt;
  if (!images::is_image_data(response->body)) return std::nullopt;
  return LinkCardImage{std::string(images::sniff_image_mime(response->body)), as_bytes(response->body)};
}

}  // namespace orvel::linkcard
