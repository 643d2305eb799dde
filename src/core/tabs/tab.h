#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tabs/media_file.h"
#include "core/tabs/security.h"

namespace orvel::tabs {

// One tab of a window. Ids are unique over all windows of a run; the web
// view of a tab lives beside the store under the same id.
struct Tab {
  std::uint64_t id = 0;
  std::string profile;  // "default" or "p<n>", kept for private tabs too
  bool incognito = false;
  std::string url;
  std::string title;
  bool pinned = false;
  std::optional<std::uint64_t> group;
  bool loading = false;
  bool can_back = false;
  bool can_forward = false;
  bool audible = false;
  bool muted = false;
  SecurityLevel security = SecurityLevel::Unknown;
  std::uint32_t blocked = 0;          // requests blocked on the page
  std::uint32_t cookies_blocked = 0;  // cookies blocked on the page
  std::uint32_t favicon = 0;          // revision of the site icon; 0 = none
  std::uint32_t thumb = 0;            // revision of the thumbnail; 0 = none
  bool sleeping = false;              // no live web view
  double zoom = 1.0;
  std::string media_title;
  bool reader = false;
  bool reader_open = false;
  std::vector<std::string> popups;  // addresses of blocked pop-up windows
  bool crashed = false;
  bool unresponsive = false;
  std::uint32_t memory_mb = 0;
  std::optional<std::string> theme;  // theme colour the page declared
  std::uint32_t space = 0;           // 0 = the profile's own space
  std::vector<MediaFile> media_files;
  std::string https_failed;  // address whose secure connection failed
  // The site whose downloads, started by its pages alone, wait for the
  // user's answer in this tab; none while nothing is asked.
  std::optional<std::string> downloads_held;
  std::optional<std::uint64_t> opener;  // the tab this one was opened from
  std::int64_t last_active = 0;         // ms since the Unix epoch

  bool operator==(const Tab&) const = default;
};

// The key that all private tabs share, whatever their profile.
inline constexpr std::string_view kPrivateKey = "incognito";

// The key that partitions a window's tabs: groups, moves, split pairs and
// the choice of the next active tab all stay within one key.
std::string_view profile_key(const Tab& tab);
bool same_profile_key(const Tab& a, const Tab& b);

// A fresh tab: nothing loaded yet, security from the address, active now.
// `now_ms` is the wall clock (log::epoch_ms_now() in the browser).
Tab new_tab_record(std::uint64_t id, std::string_view profile, bool incognito, std::string_view url,
                   std::int64_t now_ms);

}  // namespace orvel::tabs
