/*
 * Decides whether a page whose process ended is loaded again, from two per-tab records the caller
 * owns: announced ends and recent crash times. An end is announced first and taken out once when
 * it is reported; what was taken decides whether the crash counts. take_dropped_view_exit has to
 * be tried before take_expected_exit, which accepts either kind.
 */
#include "win/tasks/crash_reloads.h"

#include <fmt/format.h>

#include <chrono>

#include "core/log/log.h"

namespace orvel::win {
namespace {

using std::chrono::seconds;

constexpr seconds kExpectedExitLife{30};
constexpr seconds kCrashWindow{60};
constexpr std::size_t kCrashesToGiveUp = 3;

}  // namespace

void expect_exit(TabCrashRecords& records, std::uint64_t tab, bool reload, platform::Instant now) {
  // Replaces an earlier announcement for the tab, its view_dropped mark included.
  records.expected_exits[tab] = {.reload = reload, .registered = now};
}

void expect_dropped_view_exit(TabCrashRecords& records, std::uint64_t tab, platform::Instant now) {
  records.expected_exits[tab] = {.reload = false, .registered = now, .view_dropped = true};
}

bool take_dropped_view_exit(TabCrashRecords& records, std::uint64_t tab, platform::Instant now) {
  const auto found = records.expected_exits.find(tab);
  if (found == records.expected_exits.end() || !found->second.view_dropped) return false;
  const platform::Instant registered = found->second.registered;
  records.expected_exits.erase(found);
  // The record is already erased, so one that is too old leaves nothing for take_expected_exit and
  // the end counts as unannounced.
  return registered > now || now - registered < kExpectedExitLife;
}

std::optional<bool> take_expected_exit(TabCrashRecords& records, std::uint64_t tab, platform::Instant now) {
  const auto found = records.expected_exits.find(tab);
  if (found == records.expected_exits.end()) return std::nullopt;
  const ExpectedExit exit = found->second;
  records.expected_exits.erase(found);
  if (exit.registered > now || now - exit.registered < kExpectedExitLife) return exit.reload;
  return std::nullopt;
}

bool reload_after_crash(TabCrashRecords& records, std::uint64_t tab, std::optional<bool> expected, bool active,
                        platform::Instant now) {
  if (expected) return *expected;
  std::vector<platform::Instant>& times = records.crash_times[tab];
  // Crashes at 0, 20 and 59 s make three and give up; at 0, 20 and 60 s the first is dropped and
  // two remain.
  std::erase_if(times, [&](platform::Instant t) { return t <= now && now - t >= kCrashWindow; });
  times.push_back(now);
  if (times.size() >= kCrashesToGiveUp) {
    log::warn("orvel_browser::win::tasks",
              fmt::format("tab {} hỏng {} lần trong một phút: không tự tải lại nữa", tab, times.size()));
    return false;
  }
  return active;
}

void forget_tab_crashes(TabCrashRecords& records, std::uint64_t tab) {
  records.expected_exits.erase(tab);
  records.crash_times.erase(tab);
}

}  // namespace orvel::win
