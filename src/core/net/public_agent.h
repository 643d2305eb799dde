#pragma once

// The HTTP agent of the fetches the browser makes on its own (link cards,
// favicons, media of pages): it never connects to the user's machine, the
// local network or any other non-public address.
//
// For a direct connection the agent looks the host up itself, refuses the
// host like an unknown one when any answer is not public, pins the
// transfer to exactly the checked addresses and refuses, when a socket is
// opened, every address it did not check. A proxy from the environment is
// connected to unchecked; the site behind it is the proxy's to reach. No
// redirect is followed, no cookie kept, no Referer or Accept-Encoding sent.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/net/answer_head.h"
#include "core/net/ip_address.h"
#include "core/net/proxy_env.h"
#include "core/net/public_resolver.h"
#include "core/net/resolver.h"
#include "core/result.h"

namespace orvel::net {

struct PublicAgentConfig {
  std::string user_agent;
  std::chrono::milliseconds timeout{6'000};     // each request as a whole, its lookup included
  std::optional<ProxyEnvironment> proxy_env{};  // none: the process environment's
  PublicResolver resolver{};
  // The fetch is being abandoned: a transfer under way ends within about a
  // second and none starts. Lookups follow the resolver's own token.
  std::stop_token stop{};
};

struct PublicResponse {
  long status = 0;
  std::string url;  // the address requested, without fragment
  std::vector<Header> headers;
  std::string body;
  bool truncated = false;  // the body limit stopped the reading

  // The first header of that (lower-case) name.
  std::optional<std::string_view> header(std::string_view name) const;
};

struct PublicRequest {
  std::vector<std::string> headers{};  // "Name: value"
  // The most body bytes to read, chosen from the status and headers once
  // they are in; the rest is left unread and the connection dropped.
  // None: no limit.
  std::function<std::uint64_t(long status, const std::vector<Header>&)> body_limit{};
  // When the request must be over; none: now plus the configured time-out.
  std::optional<Deadline> deadline{};
  // The body of a success (a status below 400) as it comes, within the
  // body limit, in place of the response's `body`.
  BodySink sink{};
  // The answer may stay silent this long at most: no byte for longer
  // fails the request.
  std::optional<std::chrono::milliseconds> stall_limit{};
  // The lookup and the connection together may take this long at most.
  std::optional<std::chrono::milliseconds> connect_timeout{};
};

// A connection the transfer asked to open, and whether the guard let it.
struct SocketAttempt {
  IpAddress address;
  std::uint16_t port = 0;
  bool allowed = false;
};

class PublicAgent {
 public:
  explicit PublicAgent(PublicAgentConfig config);
  ~PublicAgent();
  PublicAgent(PublicAgent&&) noexcept;
  PublicAgent& operator=(PublicAgent&&) noexcept;

  // One GET of an http or https address. A transport failure, a refused
  // or unknown host, the time-out and a status from 400 to 599 fail.
  Result<PublicResponse> get(std::string_view url, const PublicRequest& request = {});

  const PublicAgentConfig& config() const;
  // Every socket the transfers of this agent asked for, in order.
  const std::vector<SocketAttempt>& socket_attempts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One agent per fetch job, used on that job's thread only.
PublicAgent make_public_agent(PublicAgentConfig config);

}  // namespace orvel::net
