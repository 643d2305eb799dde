#pragma once

// The one GET behind a media or image save, on the save's own thread: an
// http or https address (redirects too), fetched through the public-only
// agent unless the page that showed it lives on the local network. The
// agent follows no redirect itself; here each hop is requested anew, so
// every address on the way passes the same checks.

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/answer_head.h"
#include "core/net/public_resolver.h"
#include "core/result.h"

namespace orvel::mediasave {

inline constexpr int kMaxSaveRedirects = 6;

struct SaveFetchConfig {
  std::string user_agent{};            // empty: none of the browser's
  std::vector<std::string> headers{};  // "Name: value", beside the Referer
  std::chrono::milliseconds connect_timeout{15'000};
  // No byte of the answer for this long fails the save.
  std::optional<std::chrono::milliseconds> stall_limit{};
  // The whole request at most; none: as long as bytes keep coming.
  std::optional<std::chrono::milliseconds> whole_limit{};
  net::PublicResolver resolver{};  // the lookups of the guard and of the agent
  std::stop_token stop{};          // asked: the request ends at once
};

// GETs `url` for a save shown by the page at `page_url`, with the page's
// Referer, handing the body of the final success to `sink`. A transport
// failure, a refused address, an error status, a redirect that leads
// nowhere or past the sixth, and the sink's refusal all fail. Gives the
// final answer's status and headers.
Result<net::AnswerHead> fetch_for_save(std::string_view url, std::string_view page_url, const SaveFetchConfig& config,
                                       const net::BodySink& sink);

}  // namespace orvel::mediasave
