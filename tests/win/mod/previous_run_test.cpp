/*
 * Hands judge_previous_run records of how the last run ended and checks what it decides: the
 * feature to switch off, the recovery data and the warning line. The table varies the risk label,
 * the number of unclean ends in a row and the age of a crash report, and asks safe_mode_for and
 * offer_recovery_page about the same record. The second test pins the wording of the warning.
 */
#include "win/mod/previous_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvel::win {
namespace {

// A log with one crash report written at `at` ms.
std::string log_with_report(uint64_t at) {
  // The number in the ===== header is the report's time, the part that decides whether it belongs
  // to the run being judged.
  return "1 INFO  [orvel_browser] Orvel 0.1.29 khởi động\n===== " + std::to_string(at) +
         " lỗi (Orvel 0.1.29, lần 1) =====\nthông điệp\n";
}

// Plain values only: the table stays a constant without constructors.
struct Case {
  const char* name;
  bool was_running;
  const char* risk;
  uint32_t unclean;
  bool memory_on;
  const char* frames_before;
  uint64_t report_at;    // 0: no log could be read
  const char* disabled;  // null: nothing switched off
  bool safe, report, offered;
  const char* frames_after;
};

TEST(JudgePreviousRun, RiskLabelsSafeModeAndReports) {
  // The run starts at 100, so a report at 150 belongs to it and one at 99 is left over from an
  // earlier run.
  constexpr uint64_t kStarted = 100;
  // Two rows are easy to misread. "memory already off" has nothing left to switch off, so the page
  // is not offered although the run ended badly. "unknown label" has five unclean ends, yet safe
  // mode stays off; with no label, two are enough.
  const Case cases[] = {
      {"clean end", false, "", 0, true, "", 0, nullptr, false, false, false, ""},
      {"memory", true, "memory", 0, true, "", 0, "tabMemory", false, false, true, ""},
      {"memory already off", true, "memory", 0, false, "", 0, nullptr, false, false, false, ""},
      {"preview", true, "preview", 0, true, "", 0, "tabPreviews", false, false, true, ""},
      {"capture", true, "capture", 0, true, "", 0, "thumbnails", false, false, true, ""},
      {"frames even when set", true, "frames", 0, true, "2.50.6", 0, "pageFrames", false, false, true, "2.50.6"},
      {"unknown label", true, "zoom", 5, true, "", 0, nullptr, false, false, false, ""},
      {"one crash with a report", true, "", 1, true, "", 150, nullptr, false, true, true, ""},
      {"a report older than the run", true, "", 1, true, "", 99, nullptr, false, false, false, ""},
      {"second crash in a row", true, "", 2, true, "", 0, nullptr, true, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const runstate::PreviousRun previous{c.was_running, c.risk, kStarted, c.unclean};
    // New settings for each row, so one row's switches cannot reach the next.
    Settings settings;
    settings.tab_memory = c.memory_on;
    settings.frames_off_runtime = c.frames_before;
    std::optional<std::string> log;
    // Zero leaves the optional empty, which stands for an unreadable log and not for an empty one.
    if (c.report_at) log = log_with_report(c.report_at);
    Judgement j = judge_previous_run(settings, previous, log, "2.50.6");
    EXPECT_EQ(j.disabled, c.disabled ? std::vector<std::string>{c.disabled} : std::vector<std::string>{});
    EXPECT_EQ(safe_mode_for(previous), c.safe);
    EXPECT_EQ(j.recovery.has_value(), c.was_running) << "every unclean end is known to the recovery page";
    EXPECT_EQ(offer_recovery_page(j.recovery), c.offered);
    EXPECT_EQ(j.recovery && j.recovery->report.has_value(), c.report);
    EXPECT_EQ(settings.frames_off_runtime, c.frames_after);
    EXPECT_EQ(j.warning.empty(), !c.was_running);
  }
}

TEST(JudgePreviousRun, TheWarningQuotesTheLabelAndListsWhatWasSwitchedOff) {
  Settings settings;
  Judgement j = judge_previous_run(settings, {true, "memory", 1, 0}, std::nullopt, "");
  EXPECT_EQ(j.warning,
            "lần chạy trước kết thúc bất thường (đang làm: \"memory\", liên tiếp: 0, có báo cáo lỗi: false); tắt: "
            "[\"tabMemory\"]; chế độ an toàn: false");
  // Three unclean ends without a label: nothing is named as switched off, and safe mode is the
  // answer instead.
  j = judge_previous_run(settings, {true, "", 1, 3}, std::nullopt, "");
  EXPECT_THAT(j.warning, ::testing::HasSubstr("(đang làm: \"\", liên tiếp: 3,"));
  EXPECT_THAT(j.warning, ::testing::HasSubstr("tắt: []; chế độ an toàn: true"));
}

}  // namespace
}  // namespace orvel::win
