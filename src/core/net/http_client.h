#pragma once

// The browser's HTTP client: one per job, reused across its requests.
// http and https only, verified TLS against the system trust store,
// proxies from the environment, a time-out for each request as a whole.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/answer_head.h"
#include "core/net/net_error.h"
#include "core/result.h"

namespace orvel::net {

struct HttpOptions {
  std::string user_agent;
  std::chrono::milliseconds timeout{30'000};  // the whole request: connect, send, headers and body; 0: none
  std::optional<std::chrono::milliseconds> connect_timeout{};  // the lookup and the connection
  // The answer may stay silent this long at most: no byte for longer
  // fails the request.
  std::optional<std::chrono::milliseconds> stall_limit{};
  std::vector<std::string> headers{};  // "Name: value", sent on every redirect too
  uint64_t max_body = 0;               // decoded bytes; 0 = no limit
  bool truncate_body = false;          // past max_body: keep the first bytes instead of failing
  bool follow_redirects = true;
  int max_redirects = 5;
  bool https_only = false;                          // also for every redirect
  std::optional<std::filesystem::path> extra_ca{};  // trusted beside the system store (tests)
  std::stop_token stop{};                           // asked: a request under way ends at once
};

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string final_url;
  std::string content_type;
  bool truncated = false;
};

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A transport failure, a time-out, an error status (400 and up) or a
  // body past the limit is a failure whose message says which.
  Result<HttpResponse> get(std::string_view url);
  // The same, the body of a success handed to `sink` as it comes instead
  // of being kept; past max_body the request fails.
  Result<HttpResponse> get(std::string_view url, const BodySink& sink);

  // The kind of the last request's failure when the transport failed
  // (lookup, connection, TLS, time-out); none after a success or a
  // failure of another sort (an error status, a body past the limit).
  std::optional<NetError> transport_failure() const;
  // A failure of the last request as a user reads it: a transport
  // failure's short Vietnamese description, whose English detail goes to
  // the log; any other failure's own message.
  std::string user_text(const Error& error) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvel::net
