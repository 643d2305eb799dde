/*
 * Judges crashes of one tab at chosen seconds and checks whether it may reload at once. An exit
 * announced beforehand is taken from the records first and decides by its own flag; any other
 * crash is counted, and reloads only an active tab with fewer than three crashes in the last
 * minute. Times are offsets from one start instant, so nothing waits.
 */
#include "win/tasks/crash_reloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_capture.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kTab = 7;

class CrashReloads : public ::testing::Test {
 protected:
  // One crash of the tab at `at` seconds, judged as the crash handler does.
  bool crash(std::chrono::seconds at, bool active = true) {
    const platform::Instant now = start + at;
    // Arguments are evaluated before the call, so the announcement is already removed when the
    // crash is judged.
    return reload_after_crash(records, kTab, take_expected_exit(records, kTab, now), active, now);
  }

  // Zero also when the tab has no entry at all.
  std::size_t counted() const {
    const auto found = records.crash_times.find(kTab);
    return found == records.crash_times.end() ? 0 : found->second.size();
  }

  TabCrashRecords records;
  const platform::Instant start = platform::Clock::now();
  testing::LogCapture log;
};

TEST_F(CrashReloads, TheThirdCrashWithinAMinuteStopsTheReloads) {
  struct Step {
    std::chrono::seconds at;
    bool reloads;
  };
  // At 70 s the first crash has expired, but those at 20, 59 and 70 s still make three. At 130 s
  // the one at 70 s is exactly a minute old and no longer counts, which leaves one.
  const Step steps[] = {{0s, true}, {20s, true}, {59s, false}, {70s, false}, {130s, true}};
  for (const auto& step : steps) EXPECT_EQ(crash(step.at), step.reloads) << step.at.count() << " s";
  EXPECT_EQ(log.messages(log::Level::Warn),
            (std::vector<std::string>{"tab 7 hỏng 3 lần trong một phút: không tự tải lại nữa",
                                      "tab 7 hỏng 3 lần trong một phút: không tự tải lại nữa"}));
  EXPECT_EQ(counted(), 1u);  // the others were a minute old at 130 s
}

TEST_F(CrashReloads, CrashesMoreThanAMinuteApartAlwaysReload) {
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(crash(i * 61s)) << i;
  EXPECT_TRUE(log.messages(log::Level::Warn).empty());
}

TEST_F(CrashReloads, ABackgroundTabCountsItsCrashButWaitsToBeActivated) {
  EXPECT_FALSE(crash(0s, false));
  EXPECT_EQ(counted(), 1u);
  EXPECT_TRUE(crash(1s, true));
  // The background crash at 0 s is the first of the three, so this one is refused although the tab
  // is active.
  EXPECT_FALSE(crash(2s, true));
}

TEST_F(CrashReloads, AnAnnouncedEndFollowsItsFlagForThirtySecondsAndCountsForNothing) {
  expect_exit(records, kTab, false, start);  // the watchdog ended the page
  EXPECT_FALSE(crash(29s));
  EXPECT_EQ(counted(), 0u);
  EXPECT_FALSE(records.expected_exits.contains(kTab));

  expect_exit(records, kTab, true, start + 40s);  // a stop that reloads, even in the background
  EXPECT_TRUE(crash(41s, false));
  EXPECT_EQ(counted(), 0u);

  expect_exit(records, kTab, false, start + 100s);
  EXPECT_TRUE(crash(130s));  // 30 s on: an ordinary crash
  EXPECT_EQ(counted(), 1u);

  expect_exit(records, kTab, false, start + 200s);  // announced ahead of the clock
  // The crash comes 50 s before its announcement, and that negative age still holds; the count
  // stays at the one from 130 s.
  EXPECT_FALSE(crash(150s));
  EXPECT_EQ(counted(), 1u);
}

TEST_F(CrashReloads, AClosedTabLeavesNoRecord) {
  crash(0s);
  expect_exit(records, kTab, true, start);
  // A neighbour's record, to show that forgetting goes by tab id.
  expect_exit(records, kTab + 1, true, start);
  forget_tab_crashes(records, kTab);
  EXPECT_FALSE(records.crash_times.contains(kTab));
  EXPECT_FALSE(records.expected_exits.contains(kTab));
  EXPECT_TRUE(records.expected_exits.contains(kTab + 1));
}

}  // namespace
}  // namespace orvel::win
