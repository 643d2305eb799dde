#include "core/mediasave/save_fetch.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/mediasave/save_guard.h"
#include "core/net/http_client.h"
#include "core/net/public_agent.h"
#include "core/url/url.h"

namespace orvel::mediasave {
namespace {

using namespace std::chrono_literals;

// A year: the deadline of a request that only the silence limit bounds.
constexpr std::chrono::hours kNoWholeLimit{24 * 365};

bool is_http(const url::Url& u) {
  return u.scheme_type() == url::Scheme::Http || u.scheme_type() == url::Scheme::Https;
}

// Visible ASCII, spaces and tabs: what a Location may be read as.
bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

std::vector<std::string> request_headers(const SaveFetchConfig& config, std::string_view page_url) {
  std::vector<std::string> headers = config.headers;
  if (auto referer = referer_for(page_url)) headers.push_back("Referer: " + *referer);
  return headers;
}

// The plain client, for a page of the local network: it follows the
// redirects itself, over http and https only.
Result<net::AnswerHead> fetch_plain(const url::Url& target, std::vector<std::string> headers,
                                    const SaveFetchConfig& config, const net::BodySink& sink) {
  net::HttpOptions options;
  options.user_agent = config.user_agent;
  options.timeout = config.whole_limit.value_or(0ms);
  options.connect_timeout = config.connect_timeout;
  options.stall_limit = config.stall_limit;
  options.max_redirects = kMaxSaveRedirects;
  options.headers = std::move(headers);
  options.stop = config.stop;
  net::HttpClient client(std::move(options));
  net::AnswerHead last;
  auto response = client.get(target.href(), [&](const net::AnswerHead& head, std::string_view bytes) {
    if (last.status == 0) last = head;  // the body is the final answer's alone
    return sink(head, bytes);
  });
  if (!response) return response.error();
  if (last.status == 0) last.status = response->status;
  return last;
}

Result<net::AnswerHead> fetch_public(url::Url current, std::vector<std::string> headers, const SaveFetchConfig& config,
                                     const net::BodySink& sink) {
  net::PublicAgentConfig agent_config;
  agent_config.user_agent = config.user_agent;
  agent_config.resolver = config.resolver;
  agent_config.resolver.stop = config.stop;
  agent_config.stop = config.stop;
  auto agent = net::make_public_agent(std::move(agent_config));
  const net::Deadline deadline = net::Clock::now() + (config.whole_limit ? *config.whole_limit : kNoWholeLimit);

  net::PublicRequest request;
  request.headers = std::move(headers);
  request.deadline = deadline;
  request.stall_limit = config.stall_limit;
  request.connect_timeout = config.connect_timeout;
  // Nothing of a redirect's body is read.
  request.body_limit = [](long status, const std::vector<net::Header>&) -> std::uint64_t {
    return status >= 300 && status <= 399 ? 0 : std::numeric_limits<std::uint64_t>::max();
  };
  net::AnswerHead last;
  request.sink = [&](const net::AnswerHead& head, std::string_view bytes) {
    if (last.status == 0) last = head;  // only the final answer's body is read
    return sink(head, bytes);
  };
  for (int redirects = 0;;) {
    auto response = agent.get(current.href(), request);
    if (!response) return response.error();
    if (response->status < 300 || response->status > 399) {
      if (last.status == 0) last = net::AnswerHead{response->status, response->headers};
      return last;
    }
    const auto location = response->header("location");
    if (!location || !is_visible_ascii(*location))
      return fail(fmt::format("HTTP {} không có địa chỉ mới", response->status));
    auto next = url::parse(*location, current);
    if (!next || !is_http(*next)) return fail(fmt::format("chuyển hướng tới địa chỉ không tải được: {}", *location));
    if (redirects == kMaxSaveRedirects) return fail(fmt::format("quá {} lần chuyển hướng", kMaxSaveRedirects));
    ++redirects;
    current = std::move(*next);
  }
}

}  // namespace

Result<net::AnswerHead> fetch_for_save(std::string_view url, std::string_view page_url, const SaveFetchConfig& config,
                                       const net::BodySink& sink) {
  auto target = url::parse(url);
  if (!target || !is_http(*target)) return fail(fmt::format("không tải được địa chỉ {}", url));
  std::vector<std::string> headers = request_headers(config, page_url);
  const net::Deadline lookup_by = net::Clock::now() + config.connect_timeout;
  if (page_on_local_network(page_url, config.resolver, lookup_by))
    return fetch_plain(*target, std::move(headers), config, sink);
  return fetch_public(std::move(*target), std::move(headers), config, sink);
}

}  // namespace orvel::mediasave
