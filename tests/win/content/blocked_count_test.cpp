#include "win/content/blocked_count.h"

#include <gtest/gtest.h>

#include <limits>

#include "win/content/content_fixture.h"

namespace orvel::win::testing {
namespace {

// What a view's page blocked waits in the view for the tick: a new
// document starts the page's count again, not what the tick has yet to add.
TEST_F(ContentTest, BlockedRequestsWaitInTheViewForTheTick) {
  ContentView view = make({.url = "https://a.vn/", .view_id = 3});
  ViewState& state = *view.state;
  page(view).block_requests(0);
  EXPECT_FALSE(registry->counters_changed);

  page(view).block_requests(3);
  page(view).block_requests(2);
  EXPECT_EQ(state.blocked, 5u);
  EXPECT_EQ(state.blocked_uncounted, 5u);
  EXPECT_TRUE(registry->counters_changed);

  registry->counters_changed = false;
  page(view).commit("https://a.vn/tiep");
  EXPECT_EQ(state.blocked, 0u);
  EXPECT_EQ(state.blocked_uncounted, 5u);
  EXPECT_TRUE(registry->counters_changed);
  // The commit's own work still runs: the new document is announced.
  EXPECT_EQ(events.take(), std::vector<std::string>{"NavStarting 3 https://a.vn/tiep"});

  // A document that blocked nothing has nothing to start again.
  registry->counters_changed = false;
  page(view).commit("https://a.vn/khac");
  EXPECT_FALSE(registry->counters_changed);

  // The counts stop at their largest value.
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  page(view).block_requests(kMax - 1);
  page(view).block_requests(7);
  EXPECT_EQ(state.blocked, kMax);
  EXPECT_EQ(state.blocked_uncounted, kMax);
}

}  // namespace
}  // namespace orvel::win::testing
