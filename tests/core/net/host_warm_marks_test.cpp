#include "core/net/host_warm_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::net {
namespace {

constexpr uint64_t kMarked = 1'000'000;

TEST(MarkHostWarmed, StartsALookupOnlyForValidHostsNotLookedUpWithinTwoMinutes) {
  const struct {
    std::string name;
    std::string host;
    uint64_t now;
    bool starts;
  } cases[] = {
      {"another host", "b.example", kMarked + 1, true},
      {"the same host at once", "a.example", kMarked, false},
      {"the same host 119,999 ms later", "a.example", kMarked + 119'999, false},
      {"the same host 120,000 ms later", "a.example", kMarked + 120'000, true},
      {"a clock gone back", "a.example", kMarked - 500'000, false},
      {"no dot", "localhost", kMarked + 1, false},
      {"a local name", "printer.local", kMarked + 1, false},
      {"an address", "10.0.0.1", kMarked + 1, false},
      {"empty", "", kMarked + 1, false},
  };
  for (const auto& c : cases) {
    WarmedHosts warmed{{"a.example", kMarked}};
    EXPECT_EQ(mark_host_warmed(warmed, c.host, c.now), c.starts) << c.name;
    // A lookup that starts marks its host anew; one that does not leaves
    // the marks as they were.
    WarmedHosts expected{{"a.example", kMarked}};
    if (c.starts) expected[c.host] = c.now;
    EXPECT_EQ(warmed, expected) << c.name;
  }
}

WarmedHosts hosts_marked_at(size_t count, uint64_t at, const std::string& prefix = "h") {
  WarmedHosts warmed;
  for (size_t i = 0; i < count; ++i) warmed[prefix + std::to_string(i) + ".example"] = at;
  return warmed;
}

TEST(MarkHostWarmed, KeepsAtMost128Marks) {
  // 127 recent hosts: the 128th joins them.
  WarmedHosts warmed = hosts_marked_at(127, kMarked);
  EXPECT_TRUE(mark_host_warmed(warmed, "new.example", kMarked + 10));
  EXPECT_EQ(warmed.size(), 128u);

  // 128 recent hosts: all go, the new one starts the map again.
  EXPECT_TRUE(mark_host_warmed(warmed, "next.example", kMarked + 20));
  EXPECT_EQ(warmed, (WarmedHosts{{"next.example", kMarked + 20}}));

  // Among 128, only the stale ones go when that leaves room.
  warmed = hosts_marked_at(100, kMarked + 1, "recent");
  warmed.merge(hosts_marked_at(28, kMarked, "old"));
  ASSERT_EQ(warmed.size(), 128u);
  EXPECT_TRUE(mark_host_warmed(warmed, "new.example", kMarked + 120'000));
  EXPECT_EQ(warmed.size(), 101u);
  EXPECT_FALSE(warmed.contains("old0.example"));
  EXPECT_TRUE(warmed.contains("recent0.example"));
  EXPECT_EQ(warmed.at("new.example"), kMarked + 120'000);
}

}  // namespace
}  // namespace orvel::net
