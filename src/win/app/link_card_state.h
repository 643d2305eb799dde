#pragma once

// What the browser keeps about link cards between page messages: the link
// the pointer rests on, the recent cards and the fetches running. None of
// it is written to disk.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ipc/records.h"
#include "core/json/value.h"
#include "platform/platform.h"

namespace orvel::win {

// The link the pointer rests on: its address as the page sent it, the tab
// and the link's box in CSS pixels of the chrome page.
struct LinkHover {
  std::string url;
  uint64_t tab = 0;
  ipc::Rect rect{};
};

// One answer kept: when it was stored and the popup payload, or null for a
// link that has no card.
struct LinkCardEntry {
  platform::Instant stored{};
  json::Value json;
};

inline constexpr size_t kLinkCardCacheSize = 80;
inline constexpr size_t kLinkCardFetches = 4;
inline constexpr size_t kLinkImages = 40;
inline constexpr int64_t kLinkCardFreshSeconds = 600;

using LinkCardCache = std::map<std::string, LinkCardEntry, std::less<>>;
using LinkCardFetching = std::set<std::string, std::less<>>;
using LinkImageOrder = std::deque<std::string>;  // oldest first

}  // namespace orvel::win
