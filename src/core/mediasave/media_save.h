#pragma once

// The body of one media save, run on its own thread: the file a page
// plays is fetched (save_fetch.h) into the save's temporary file, which
// becomes the target once the whole body is in. A save that fails or is
// cancelled leaves nothing of its own behind.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/mediasave/save_fetch.h"
#include "core/mediasave/save_files.h"
#include "core/result.h"

namespace orvel::mediasave {

inline constexpr std::uint64_t kMaxMediaBytes = 17'179'869'184;  // 16 GiB
inline constexpr std::chrono::milliseconds kMediaConnectTimeout{15'000};
inline constexpr std::chrono::milliseconds kMediaStallLimit{60'000};
inline constexpr std::chrono::milliseconds kProgressEvery{250};

enum class SaveStep { Progress, Done, Stopped };

struct MediaSaveReport {
  SaveStep step = SaveStep::Progress;
  std::int64_t received = 0;
  std::int64_t total = 0;  // the announced size; 0 when unknown
};

struct MediaSaveJob {
  std::string media_url;
  std::string page_url;  // the tab's address when the save was asked for
  Result<SaveFiles> files = fail("");
  std::stop_token cancel;  // the user's cancel; the request ends at once
  net::PublicResolver resolver{};
  std::chrono::milliseconds stall_limit = kMediaStallLimit;
  // Progress at most every 250 ms, then exactly one final report.
  std::function<void(const MediaSaveReport&)> report;
  // A warning for the log.
  std::function<void(const std::string&)> warn;
};

void save_media_file(MediaSaveJob job);

// The size a Content-Length header announces: visible ASCII that reads as
// a signed 64-bit number; else 0.
std::int64_t announced_size(std::optional<std::string_view> content_length);

}  // namespace orvel::mediasave
