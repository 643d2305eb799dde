/*
 * Checks the two steps that turn parsed feeds into one list: sort_feed() orders a single feed in
 * place, and merge_feeds() then takes items from the feeds in turns.
 */
#include "core/news/news_merge.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::news {
namespace {

using ::testing::ElementsAre;

// The title is copied from the link before the link is moved, as designated initialisers run in
// order.
NewsItem item(std::string link, int64_t published = 0) {
  return NewsItem{.title = link, .link = std::move(link), .published = published};
}

std::vector<std::string> links(const std::vector<NewsItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.link);
  return out;
}

TEST(SortFeed, NewestFirstEqualTimesInFeedOrderUndatedLast) {
  // Zero alone means undated: -5 is a real time before 1970 and sorts ahead of the undated items.
  std::vector<NewsItem> feed{item("undated-1"), item("old", 100),   item("new", 300),       item("tie-1", 200),
                             item("undated-2"), item("tie-2", 200), item("before-1970", -5)};
  sort_feed(feed);
  EXPECT_THAT(links(feed), ElementsAre("new", "tie-1", "tie-2", "old", "before-1970", "undated-1", "undated-2"));
}

TEST(MergeFeeds, TakesOneItemOfEachFeedPerRoundUpTo24) {
  std::vector<std::vector<NewsItem>> feeds(5);
  for (int f = 0; f < 5; ++f)
    for (int i = 0; i < 10; ++i) feeds[f].push_back(item(fmt::format("f{}-{}", f + 1, i + 1)));
  const auto merged = merge_feeds(feeds);
  ASSERT_EQ(merged.size(), 24u);
  const auto order = links(merged);
  EXPECT_THAT(std::vector<std::string>(order.begin(), order.begin() + 7),
              ElementsAre("f1-1", "f2-1", "f3-1", "f4-1", "f5-1", "f1-2", "f2-2"));
  // Index 23 is 4 * 5 + 3: the fifth round, fourth feed.
  EXPECT_EQ(merged[23].link, "f4-5");
}

TEST(MergeFeeds, ALinkMetAgainIsPassedOverAndShortFeedsRunOut) {
  // A repeat costs its feed the turn: round one gives a and shared, round two e and g, round three
  // c and h, round four i.
  const auto merged = merge_feeds({{item("a"), item("shared"), item("c")},
                                   {item("shared"), item("e")},
                                   {},
                                   {item("a"), item("g"), item("h"), item("i")}});
  EXPECT_THAT(links(merged), ElementsAre("a", "shared", "e", "g", "c", "h", "i"));
  EXPECT_TRUE(merge_feeds({}).empty());
}

}  // namespace
}  // namespace orvel::news
