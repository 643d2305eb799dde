#pragma once

// The body of one image save, run on its own thread: the bytes of a data:
// address, or one GET through the guard of the page's address, written
// under a name their own first bytes give.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "core/net/public_resolver.h"

namespace orvel::mediasave {

inline constexpr std::uint64_t kMaxImageBytes = 67'108'864;  // 64 MiB
inline constexpr std::chrono::milliseconds kImageTimeout{30'000};

struct ImageSaveJob {
  std::string image_url;
  std::string page_url;  // the tab's address; empty when the tab is unknown
  std::filesystem::path folder;
  std::optional<std::filesystem::path> chosen;  // the save panel's answer
  net::PublicResolver resolver{};
  std::stop_token stop{};  // asked: the fetch ends at once
};

struct ImageSaveResult {
  std::string url;   // the address a download record shows
  std::string path;  // where the file is, or would have been
  std::uint64_t size = 0;
  bool ok = false;
  std::optional<std::string> warning;  // for the log
};

ImageSaveResult save_image_file(const ImageSaveJob& job);

}  // namespace orvel::mediasave
