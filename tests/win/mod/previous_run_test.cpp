#include "win/mod/previous_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvel::win {
namespace {

// A log with one crash report written at `at` ms.
std::string log_with_report(uint64_t at) {
  return "1 INFO  [orvel_browser] Orvel 0.1.29 khởi động\n===== " + std::to_string(at) +
         " lỗi (Orvel 0.1.29, lần 1) =====\nthông điệp\n";
}

struct Case {
  const char* name;
  runstate::PreviousRun previous;
  bool memory_on, previews_on, thumbnails_on;
  std::string frames_before;
  std::optional<std::string> log;
  std::vector<std::string> disabled;
  bool safe, report, recovery;
  std::string frames_after;
};

TEST(JudgePreviousRun, RiskLabelsSafeModeAndReports) {
  const Case cases[] = {
      {"clean end", {false, "", 0, 0}, true, true, true, "", std::nullopt, {}, false, false, false, ""},
      {"memory", {true, "memory", 100, 0}, true, true, true, "", std::nullopt, {"tabMemory"}, false, false, true, ""},
      {"memory already off",
       {true, "memory", 100, 0},
       false,
       true,
       true,
       "",
       std::nullopt,
       {},
       false,
       false,
       false,
       ""},
      {"preview",
       {true, "preview", 100, 0},
       true,
       true,
       true,
       "",
       std::nullopt,
       {"tabPreviews"},
       false,
       false,
       true,
       ""},
      {"frames even when set",
       {true, "frames", 100, 0},
       true,
       true,
       true,
       "2.50.6",
       std::nullopt,
       {"pageFrames"},
       false,
       false,
       true,
       "2.50.6"},
      {"unknown label", {true, "zoom", 100, 5}, true, true, true, "", std::nullopt, {}, false, false, false, ""},
      {"one crash with a report",
       {true, "", 100, 1},
       true,
       true,
       true,
       "",
       log_with_report(150),
       {},
       false,
       true,
       true,
       ""},
      {"a report older than the run",
       {true, "", 100, 1},
       true,
       true,
       true,
       "",
       log_with_report(99),
       {},
       false,
       false,
       false,
       ""},
      {"second crash in a row", {true, "", 100, 2}, true, true, true, "", std::nullopt, {}, true, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    settings.tab_memory = c.memory_on;
    settings.tab_previews = c.previews_on;
    settings.thumbnails = c.thumbnails_on;
    settings.frames_off_runtime = c.frames_before;
    Judgement j = judge_previous_run(settings, c.previous, c.log, "2.50.6");
    EXPECT_EQ(j.disabled, c.disabled);
    EXPECT_EQ(safe_mode_for(c.previous), c.safe);
    EXPECT_EQ(j.recovery.has_value(), c.recovery);
    EXPECT_EQ(j.recovery && j.recovery->report.has_value(), c.report);
    EXPECT_EQ(settings.frames_off_runtime, c.frames_after);
    EXPECT_EQ(j.warning.empty(), !c.previous.was_running);
  }
}

TEST(JudgePreviousRun, TheWarningQuotesTheLabelAndListsWhatWasSwitchedOff) {
  Settings settings;
  Judgement j = judge_previous_run(settings, {true, "memory", 1, 0}, std::nullopt, "");
  EXPECT_EQ(j.warning,
            "lần chạy trước kết thúc bất thường (đang làm: \"memory\", liên tiếp: 0, có báo cáo lỗi: false); tắt: "
            "[\"tabMemory\"]; chế độ an toàn: false");
  j = judge_previous_run(settings, {true, "", 1, 3}, std::nullopt, "");
  EXPECT_THAT(j.warning, ::testing::HasSubstr("(đang làm: \"\", liên tiếp: 3,"));
  EXPECT_THAT(j.warning, ::testing::HasSubstr("tắt: []; chế độ an toàn: true"));
}

}  // namespace
}  // namespace orvel::win
