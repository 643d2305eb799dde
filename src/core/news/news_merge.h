#pragma once

#include <cstddef>
#include <vector>

#include "core/news/news_item.h"

namespace orvel::news {

inline constexpr size_t kMaxNewsItems = 24;

// One feed's articles newest first; articles of equal time keep their
// order and those without a time (0) come last.
void sort_feed(std::vector<NewsItem>& items);

// The feeds' articles taken in turns, one from each feed in the given
// order per round, at most 24 in all; an article whose link was already
// taken is passed over.
std::vector<NewsItem> merge_feeds(std::vector<std::vector<NewsItem>> feeds);

}  // namespace orvel::news
