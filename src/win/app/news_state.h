#pragma once

// What the browser keeps of the new-tab page's news: the last list fetched
// with the moment it was stored, and whether a refresh is running. Main
// thread only; nothing of it is written to disk.

#include <optional>
#include <vector>

#include "core/news/news_item.h"
#include "platform/platform.h"

namespace orvel::win {

struct NewsCache {
  std::vector<news::NewsItem> items;
  platform::Instant stored_at{};
};

struct NewsState {
  std::optional<NewsCache> cache;
  bool fetching = false;  // from the start of a refresh until its list arrives
};

}  // namespace orvel::win
