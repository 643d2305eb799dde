#include "win/app/filter_updates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/app_event_text.h"
#include "win/app/tab_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

class FilterUpdates : public TabWindow {
 protected:
  // The names of the events workers posted, once one named `last` came
  // or 60 s passed. The loop runs once in a test.
  std::vector<std::string> posted_until(const std::string& last) {
    std::vector<std::string> names;
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    std::function<void()> step = [&] {
      if (std::ranges::find(names, last) != names.end() || std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::sleep_for(10ms);
      desktop.then(step);
    };
    desktop.then(step);
    (void)loop.run([&](AppLoop::Event&& e, platform::ControlFlow&) {
      if (auto* event = std::get_if<AppEvent>(&e)) names.emplace_back(user_event_name(*event));
    });
    return names;
  }
};

TEST_F(FilterUpdates, ARunWithoutAThreadIsLoggedAndALaterOneRuns) {
  app.filter_worker.fail_next_starts(1);
  update_filters(app, false, false);
  EXPECT_FALSE(app.filter_update_running);
  EXPECT_EQ(errors(), std::vector<std::string>{"failed to spawn thread"});

  // Not downloading: the run builds the engine from what is on disk.
  update_filters(app, false, false);
  EXPECT_TRUE(app.filter_update_running);
  EXPECT_THAT(posted_until("FilterEngine"), ::testing::Contains("FilterEngine"));
  EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace orvel::win::testing
