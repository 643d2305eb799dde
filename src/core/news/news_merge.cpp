/*
 * Orders one feed by time and interleaves several feeds without repeating a link.
 */
#include "core/news/news_merge.h"

#include <algorithm>
#include <set>
#include <string>

namespace orvel::news {

void sort_feed(std::vector<NewsItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const NewsItem& a, const NewsItem& b) {
    // Two articles without a time compare as equal, which keeps the strict weak ordering
    // stable_sort requires.
    if (a.published == 0 || b.published == 0) return a.published != 0 && b.published == 0;
    return a.published > b.published;
  });
}

std::vector<NewsItem> merge_feeds(std::vector<std::vector<NewsItem>> feeds) {
  std::vector<NewsItem> merged;
  std::set<std::string> links;
  size_t longest = 0;
  for (const auto& feed : feeds) longest = std::max(longest, feed.size());
  for (size_t round = 0; round < longest; ++round) {
    for (auto& feed : feeds) {
      if (round >= feed.size()) continue;
      NewsItem& item = feed[round];
      // The link is copied into the set before the article is moved out. A duplicate uses up its
      // feed's turn in this round.
      if (!links.insert(item.link).second) continue;
      merged.push_back(std::move(item));
      if (merged.size() == kMaxNewsItems) return merged;
    }
  }
  return merged;
}

}  // namespace orvel::news
