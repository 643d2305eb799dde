#pragma once

// One update check: fetch the manifest from the feed, check every field,
// verify its signature against the release key and compare its version
// with the one given. It reports a `checking` status first and exactly one
// outcome after it; nothing is ever downloaded or installed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/update/update_status.h"

namespace orvel::update {

inline constexpr std::string_view kUpdaterTarget = "orvel_browser::win::updater";
inline constexpr std::string_view kManualMessage = "Bản Linux chưa tự cập nhật: tải bản mới từ trang phát hành.";
inline constexpr uint64_t kMaxManifestBytes = 262'144;

struct UpdateCheckJob {
  std::string feed;                                 // https
  std::string compare_with;                         // the version a newer one must beat
  bool automatic = false;                           // a manual check or automatic updates on; no install here to use it
  std::string public_key;                           // base64 of the release key
  std::optional<std::filesystem::path> extra_ca{};  // trusted beside the system store
  std::stop_token stop{};
};

using StatusSink = std::function<void(UpdateStatus)>;

// Steps after the download: the manifest body to its outcome status,
// `now_ms` the wall clock read once the signature holds.
UpdateStatus manifest_outcome(std::string_view body, std::string_view public_key, std::string_view compare_with,
                              const std::function<int64_t()>& now_ms);

// The whole check, on the calling thread.
void update_check(const UpdateCheckJob& job, const StatusSink& report);

}  // namespace orvel::update
