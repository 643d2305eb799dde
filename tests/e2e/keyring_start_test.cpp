// The browser's executable against a keyring that never answers, as one
// that shows a prompt nobody answers: a session bus of the test's own that
// starts the Secret Service's program when asked for it, and that program
// never takes its name. The start goes on without the key once the
// keyring's time is up, and a file sealed in an earlier run stays as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/vault/sealed.h"
#include "support/browser_run.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

// A private session bus whose Secret Service is started on demand and
// never comes.
class SilentKeyring {
 public:
  SilentKeyring() {
    testing::write_bytes(dir_ / "services" / "org.freedesktop.secrets.service",
                         "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/sleep 90\n");
    testing::write_bytes(dir_ / "bus.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + socket().string() + R"(</listen>
  <servicedir>)" + (dir_ / "services").string() +
                                                R"(</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="service_start_timeout">600000</limit>
</busconfig>
)");
    daemon_ = std::make_unique<testing::ChildProcess>(
        "/usr/bin/dbus-daemon", std::vector<std::string>{"--config-file=" + (dir_ / "bus.conf").string(), "--nofork"});
    testing::wait_until([&] { return fs::exists(socket()); }, std::chrono::seconds(20));
  }

  fs::path socket() const { return dir_ / "bus"; }
  std::string address() const { return "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket().string(); }

 private:
  testing::TempDir dir_;
  std::unique_ptr<testing::ChildProcess> daemon_;
};

TEST(KeyringStart, AKeyringThatNeverAnswersLeavesTheRunWithoutTheKeyAfterItsTime) {
  SilentKeyring keyring;
  ASSERT_TRUE(fs::exists(keyring.socket()));
  testing::TempDir dir;
  const std::string sealed = vault::seal_with(testing::test_key(), R"({"bookmarksBar":true})");
  testing::write_bytes(dir / "settings.json", sealed);

  testing::VirtualDisplay display(1280, 1024);
  testing::BrowserRun browser(display, dir.path(), {}, {keyring.address()});
  ASSERT_TRUE(browser.main_window(std::chrono::seconds(90))) << browser.standard_error();
  EXPECT_EQ(browser.close(), 0) << browser.standard_error();

  const std::string log = testing::read_bytes(dir / "Logs" / "orvel.log");
  EXPECT_NE(log.find(" ERROR [orvel_browser::core::vault] không lấy được khoá mã hoá dữ liệu: kho khoá không trả "
                     "lời sau 15 giây\n"),
            std::string::npos)
      << log;
  const std::string done = "khoá mã hoá: xong sau ";
  const size_t at = log.find(done);
  ASSERT_NE(at, std::string::npos) << log;
  size_t digits = 0;
  const long took = std::stol(log.substr(at + done.size()), &digits);
  EXPECT_TRUE(log.substr(at + done.size() + digits).starts_with(" ms (lỗi)\n")) << log;
  // Its own limit, not the bus's 25 seconds for a call that gets no reply.
  EXPECT_GE(took, 15000);
  EXPECT_LT(took, 24000);
  // The run had no key: what it read of the sealed file was the default,
  // and that default was never written over it.
  EXPECT_EQ(testing::read_bytes(dir / "settings.json"), sealed);
}

}  // namespace
}  // namespace orvel
