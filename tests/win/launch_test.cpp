#include "win/launch.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/child_process.h"

namespace orvel {
namespace {

using Args = std::vector<std::string>;

TEST(RestartedPid, DecimalWithOptionalPlusWithinTheSignedRange) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> pid;
  };
  const Case cases[] = {
      {"42", 42},
      {"+42", 42},
      {"0042", 42},
      {"2147483647", 2147483647},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {"4x", std::nullopt},
      {" 4", std::nullopt},
      {"4 ", std::nullopt},
      {"++4", std::nullopt},
      // Beyond the signed range the system reads a pid as a process group,
      // 4294967295 as "every process".
      {"2147483648", std::nullopt},
      {"4294967295", std::nullopt},
      {"4294967296", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_restarted_pid(c.text), c.pid) << c.text;
}

TEST(LaunchOptions, TakesTheFirstOccurrenceInFrontOfDoubleDash) {
  struct Case {
    Args args;
    Args left;
    std::uint32_t pid;
    bool restore;
  };
  const Case cases[] = {
      {{}, {}, 0, false},
      {{"https://vnexpress.net", "--incognito"}, {"https://vnexpress.net", "--incognito"}, 0, false},
      {{"--restarted=+42", "--restore-session", "a"}, {"a"}, 42, true},
      {{"a", "--restore-session", "--restarted=7"}, {"a"}, 7, true},
      {{"--restarted=", "--restarted=-1", "--restarted=4x"}, {"--restarted=-1", "--restarted=4x"}, 0, false},
      {{"--restarted=4294967296", "x"}, {"x"}, 0, false},
      {{"--restarted=5", "--restarted=6"}, {"--restarted=6"}, 5, false},
      {{"--", "--restarted=1234", "--restore-session"}, {"--", "--restarted=1234", "--restore-session"}, 0, false},
      {{"--restore-session", "--restore-session"}, {"--restore-session"}, 0, true},
      {{"--Restore-Session", "--restore-session=1"}, {"--Restore-Session", "--restore-session=1"}, 0, false},
      {{"--restore-session", "--", "--restore-session"}, {"--", "--restore-session"}, 0, true},
      {{"x", "--restarted=9", "--", "--restarted=8"}, {"x", "--", "--restarted=8"}, 9, false},
      {{"--restarted"}, {"--restarted"}, 0, false},
  };
  for (const auto& c : cases) {
    Args args = c.args;
    LaunchOptions options = take_launch_options(args);
    EXPECT_EQ(args, c.left);
    EXPECT_EQ(options.restarted_pid, c.pid);
    EXPECT_EQ(options.restore_session, c.restore);
  }
}

TEST(Automation, OptionsInFrontOfDoubleDashAndWhatTheyAsk) {
  struct Case {
    Args args;
    Args options;
    std::optional<AutomationTarget> first;  // what the first option asks
  };
  const Case cases[] = {
      {{}, {}, std::nullopt},
      {{"--automation"}, {"--automation"}, AutomationTarget{}},
      {{"a", "--automation=profile:p3"}, {"--automation=profile:p3"}, AutomationTarget{"p3"}},
      {{"--automation=profile:Hà Nội"}, {"--automation=profile:Hà Nội"}, AutomationTarget{"Hà Nội"}},
      // Every occurrence is seen, so that a second one can be refused.
      {{"--automation", "--automation=profile:default"},
       {"--automation", "--automation=profile:default"},
       AutomationTarget{}},
      // Malformed values are options too, asking for nothing.
      {{"--automation=profile:"}, {"--automation=profile:"}, std::nullopt},
      {{"--automation=ui"}, {"--automation=ui"}, std::nullopt},
      {{"--automation="}, {"--automation="}, std::nullopt},
      {{"--automation=Profile:x"}, {"--automation=Profile:x"}, std::nullopt},
      // Not the option at all.
      {{"--automations", "--Automation", "-automation", "automation"}, {}, std::nullopt},
      {{"--", "--automation"}, {}, std::nullopt},
      {{"--automation=profile:a", "--", "--automation"}, {"--automation=profile:a"}, AutomationTarget{"a"}},
  };
  for (const auto& c : cases) {
    const Args options = automation_options(c.args);
    EXPECT_EQ(options, c.options) << ::testing::PrintToString(c.args);
    EXPECT_EQ(options.empty() ? std::nullopt : parse_automation(options.front()), c.first)
        << ::testing::PrintToString(c.args);
  }
  // The browser itself leaves them alone.
  Args args{"--automation", "x"};
  take_launch_options(args);
  EXPECT_EQ(args, (Args{"--automation", "x"}));
}

TEST(LaunchArgs, ProgramPathLeftOutAndNonUtf8Replaced) {
  std::string program = "/usr/bin/orvel", url = "https://vnexpress.net", broken = "a\xff\xc3(b\xe1\xbb",
              viet = "Hà Nội";
  char* argv[] = {program.data(), url.data(), broken.data(), viet.data(), nullptr};
  EXPECT_EQ(launch_args_from_argv(4, argv), (Args{url, "a\uFFFD\uFFFD(b\uFFFD\uFFFD", viet}));
  EXPECT_EQ(launch_args_from_argv(1, argv), Args{});
}

TEST(WaitForExit, WaitsUntilTheProcessHasEnded) {
  // The sleep cannot end sooner than asked. (The reaper's own clock reading
  // comes a moment after the process is gone, which the wait may beat.)
  const auto start = std::chrono::steady_clock::now();
  testing::ChildProcess sleeper("/bin/sleep", {"0.4"});
  ASSERT_GT(sleeper.pid(), 0);
  wait_for_exit(static_cast<std::uint32_t>(sleeper.pid()));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_NE(::kill(sleeper.pid(), 0), 0);  // reaped: no such process left
  EXPECT_EQ(sleeper.wait(), 0);
}

TEST(WaitForExit, GivesUpAtTheLimit) {
  testing::ChildProcess sleeper("/bin/sleep", {"30"});
  ASSERT_GT(sleeper.pid(), 0);
  auto start = std::chrono::steady_clock::now();
  wait_for_exit(static_cast<std::uint32_t>(sleeper.pid()), std::chrono::milliseconds(300));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(::kill(sleeper.pid(), 0), 0);  // still running: the wait ended by the limit
}

TEST(WaitForExit, NothingToWaitFor) {
  testing::ChildProcess done("/bin/true", {});
  ASSERT_EQ(done.wait(), 0);
  // Neither a process that is gone, nor pid 0, nor a pid the system would
  // take as a process group may hold the start up: a wait that probed one
  // would last the whole limit.
  for (std::uint32_t pid : {static_cast<std::uint32_t>(done.pid()), 0u, 4294967295u, 2147483648u}) {
    auto start = std::chrono::steady_clock::now();
    wait_for_exit(pid, std::chrono::seconds(5));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << pid;
  }
}

}  // namespace
}  // namespace orvel
