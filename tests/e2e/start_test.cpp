// The browser's executable started for real in a data directory the test
// prepared: how it judges a run that died during a risky operation.
#include <gtest/gtest.h>

#include "core/paths/stored_json.h"
#include "core/runstate/run_state.h"
#include "core/settings/settings_json.h"
#include "support/browser_run.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

// A forged run state and settings file play the dead run; one start and quit then shows the
// verdict in the log, the saved settings and the run state.
TEST(BrowserStart, ARunThatDiedDuringACaptureSwitchesThumbnailsOff) {
  testing::TempDir dir;
  // Must exist before the browser starts: `running` still true marks a run that never quit, and
  // `risk` names what it was doing.
  testing::write_bytes(dir / "run-state.json",
                       R"({"running":true,"started":1,"version":"0.1.29","risk":"capture","unclean":0})");
  // Thumbnails begin on, so finding them off later proves the start changed them.
  testing::write_bytes(dir / "settings.json", R"({"thumbnails":true,"lastRunVersion":"0.1.29"})");

  testing::VirtualDisplay display(1280, 1024);
  testing::BrowserRun browser(display, dir.path(), {});
  EXPECT_EQ(browser.close(), 0) << browser.standard_error();

  std::string log = testing::read_bytes(dir / "Logs" / "orvel.log");
  // Each line is searched for separately, so their order is not checked.
  for (const char* line : {
           " INFO  [orvel_browser::win::app] khởi động: đã đọc cài đặt\n",
           " WARN  [orvel_browser::win::app] lần chạy trước kết thúc bất thường (đang làm: \"capture\", liên tiếp: 0, "
           "có báo cáo lỗi: false); tắt: [\"thumbnails\"]; chế độ an toàn: false\n",
           " INFO  [orvel_browser::win::app] khởi động: đã đọc hồ sơ\n",
       })
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nnot in:\n" << log;

  EXPECT_FALSE(paths::load_json<Settings>(dir / "settings.json").thumbnails);
  runstate::RunState state = runstate::read_run_state(dir / "run-state.json");
  EXPECT_FALSE(state.running);
  // The death is blamed on the capture, so the streak stays 0 instead of rising to 1.
  EXPECT_EQ(state.unclean, 0u);
}

}  // namespace
}  // namespace orvel
