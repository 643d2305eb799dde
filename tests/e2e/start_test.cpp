// The browser's executable started for real in a data directory the test
// prepared: how it judges a run that died during a risky operation.
#include <gtest/gtest.h>

#include "core/paths/stored_json.h"
#include "core/runstate/run_state.h"
#include "core/settings/settings_json.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

const std::string kBrowser = ORVEL_BINARY_DIR "/orvel";

TEST(BrowserStart, ARunThatDiedDuringACaptureSwitchesThumbnailsOff) {
  testing::TempDir dir;
  testing::write_bytes(dir / "run-state.json",
                       R"({"running":true,"started":1,"version":"0.1.29","risk":"capture","unclean":0})");
  testing::write_bytes(dir / "settings.json", R"({"thumbnails":true,"lastRunVersion":"0.1.29"})");

  // Standard error goes to a file through the shell, so the test can read
  // what the user would see. Without a session bus there is no keyring, and
  // so no key: the files stay plain for the test to read, and no keyring
  // can hold the start up with a prompt nobody answers.
  testing::ChildProcess browser("/bin/sh",
                                {"-c", "DBUS_SESSION_BUS_ADDRESS=\"$2\" exec \"$0\" 2>\"$1\"", kBrowser,
                                 (dir / "stderr").string(), "unix:path=" + (dir / "no-bus").string()},
                                {"ORVEL_DATA_DIR=" + dir.path().string()});
  EXPECT_EQ(browser.wait(), 0);
  EXPECT_EQ(testing::read_bytes(dir / "stderr"), "cửa sổ trình duyệt chưa có trong bản dựng này\n");

  std::string log = testing::read_bytes(dir / "Logs" / "orvel.log");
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
  EXPECT_EQ(state.unclean, 0u);
}

}  // namespace
}  // namespace orvel
