#pragma once

#include <cstdint>
#include <filesystem>

#include "core/json/codec.h"
#include "core/json/record.h"
#include "core/result.h"

namespace orvel::filters {

// The blocking counters, kept in stats.json (every counter 0 when the file
// is missing or broken).
struct PrivacyStats {
  std::uint64_t total_blocked = 0;
  std::uint64_t total_cookies_blocked = 0;
  std::uint64_t total_https_upgrades = 0;
  std::uint64_t day = 0;  // days since the Unix epoch, UTC
  std::uint64_t today_blocked = 0;
  std::uint64_t today_cookies_blocked = 0;

  bool operator==(const PrivacyStats&) const = default;
};

const json::Record<PrivacyStats>& json_record(json::Tag<PrivacyStats>);

// The counters of `path` (stats.json), every counter 0 when the file is
// missing or broken. A stored day other than today's (`now_ms` / 86,400,000)
// starts today's counters from 0.
PrivacyStats load_privacy_stats(const std::filesystem::path& path, std::int64_t now_ms);

// Writes the counters to `path` (stats.json).
Status save_privacy_stats(const std::filesystem::path& path, const PrivacyStats& stats);

}  // namespace orvel::filters
