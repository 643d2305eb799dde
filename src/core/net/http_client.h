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

#include "core/result.h"

namespace orvel::net {

struct HttpOptions {
  std::string user_agent;
  std::chrono::milliseconds timeout{30'000};  // the whole request: connect, send, headers and body
  uint64_t max_body = 0;                      // decoded bytes; 0 = no limit
  bool truncate_body = false;                 // past max_body: keep the first bytes instead of failing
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvel::net
