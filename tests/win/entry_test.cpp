// The browser's executable started for real against a browser stand-in
// that listens on the data directory's socket in this test process.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <tuple>

#include "support/browser_run.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/sanitizer_options.h"
#include "support/temp_dir.h"
#include "win/single_unix.h"

namespace orvel {
namespace {

using Args = std::vector<std::string>;
using testing::ChildProcess;
using testing::TempDir;

const std::string kBrowser = ORVEL_BINARY_DIR "/orvel";
constexpr uid_t kNobody = 65534;

bool connection_waiting(int listener, std::chrono::milliseconds wait) {
  pollfd p{listener, POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(wait.count())) == 1;
}

class SecondLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = bind_single_instance(single_instance_socket(dir_.path()));
    ASSERT_TRUE(listener_) << listener_.message();
  }

  std::unique_ptr<ChildProcess> launch(const Args& args, std::optional<uid_t> as_user = std::nullopt) {
    return std::make_unique<ChildProcess>(kBrowser, args, Args{"ORVEL_DATA_DIR=" + dir_.path().string()}, as_user);
  }

  // What the running browser receives from the next launch; nothing when
  // no launch came or it was refused.
  std::optional<Args> receive(const PeerCheck& check = same_user) {
    if (!connection_waiting(listener_->get(), std::chrono::seconds(30))) return std::nullopt;
    std::optional<Args> got;
    serve_single_instance_connection(
        listener_->get(), [&](Args args) { got = std::move(args); }, check);
    return got;
  }

  std::string log_text() { return testing::read_bytes(dir_ / "Logs" / "orvel.log"); }

  TempDir dir_;
  Result<UniqueFd> listener_ = fail("not bound");
};

TEST_F(SecondLaunch, HandsItsArgumentsOverAndEnds) {
  auto second = launch({"https://vnexpress.net", "--restore-session", "tìm kiếm", "--", "--restore-session"});
  EXPECT_EQ(receive(), (Args{"https://vnexpress.net", "tìm kiếm", "--", "--restore-session"}));
  EXPECT_EQ(second->wait(), 0);
  std::string log = log_text();
  EXPECT_NE(log.find(" INFO  [orvel_browser] Orvel 0.1.29 khởi động\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" INFO  [orvel_browser] đã chuyển tham số cho phiên bản đang chạy\n"), std::string::npos) << log;
}

TEST_F(SecondLaunch, WithoutArgumentsSendsAnEmptyArray) {
  auto second = launch({});
  ASSERT_TRUE(connection_waiting(listener_->get(), std::chrono::seconds(30)));
  UniqueFd conn(::accept4(listener_->get(), nullptr, nullptr, SOCK_CLOEXEC));
  std::string bytes;
  char chunk[64];
  for (ssize_t n; (n = ::read(conn.get(), chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
  EXPECT_EQ(bytes, "[]");
  EXPECT_EQ(second->wait(), 0);
}

TEST_F(SecondLaunch, RestartedWaitsForTheOldProcessToEnd) {
  // The old process cannot end sooner than its sleep.
  const auto start = std::chrono::steady_clock::now();
  ChildProcess old_browser("/bin/sleep", {"0.5"});
  auto second = launch({"--restarted=" + std::to_string(old_browser.pid()), "x"});
  EXPECT_EQ(receive(), Args{"x"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(old_browser.wait(), 0);
  EXPECT_EQ(second->wait(), 0);
}

TEST_F(SecondLaunch, RestartedBeyondTheProcessIdRangeDoesNotWait) {
  // 4294967295 would probe every process and keep the start waiting for the
  // whole ten seconds.
  for (std::string pid : {"4294967296", "4294967295", "2147483648"}) {
    auto start = std::chrono::steady_clock::now();
    auto second = launch({"--restarted=" + pid, "y"});
    EXPECT_EQ(receive(), Args{"y"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << pid;
    EXPECT_EQ(second->wait(), 0);
  }
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SecondLaunch, ALaunchOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  // The checkout may sit in a folder only its owner can enter (root's home
  // is 0700), so the other user runs a copy from a folder it reaches, with
  // sanitizer options whose files it can read there.
  TempDir bin;
  ASSERT_EQ(::chmod(bin.path().c_str(), 0755), 0);
  const auto browser = bin / "orvel";
  std::filesystem::copy_file(kBrowser, browser);
  ASSERT_EQ(::chmod(browser.c_str(), 0755), 0);
  Args env = testing::sanitizer_options_readable_in(bin.path());
  env.push_back("ORVEL_DATA_DIR=" + dir_.path().string());
  // The other user gets a log folder of its own in the data directory, so
  // that its log shows how far each launch went.
  auto socket = single_instance_socket(dir_.path());
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir_ / "Logs"));
  ASSERT_EQ(::chown((dir_ / "Logs").c_str(), kNobody, kNobody), 0);
  auto launch_as_nobody = [&](const std::string& arg) {
    return ChildProcess(browser.string(), {arg}, env, kNobody).wait();
  };
  // Each launch went on to a start of its own, which ends there (the
  // display belongs to another user, and there is no window yet), and did
  // not hand its addresses over.
  auto expect_started_alone = [&](int launches) {
    std::string log = log_text();
    EXPECT_EQ(count_of(log, "Orvel 0.1.29 khởi động\n"), launches) << log;
    EXPECT_EQ(count_of(log, " ERROR [orvel_browser] lỗi nghiêm trọng: "), launches) << log;
    EXPECT_EQ(count_of(log, "đã chuyển tham số"), 0) << log;
  };

  // The socket file alone keeps other users out.
  EXPECT_EQ(launch_as_nobody("a"), 0);
  expect_started_alone(1);
  EXPECT_FALSE(connection_waiting(listener_->get(), std::chrono::milliseconds(0)));

  // With the file opened up, the other user connects, and the peer check
  // refuses it all the same; that launch will not hand its addresses to
  // another user's browser either.
  ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
  EXPECT_EQ(launch_as_nobody("b"), 0);
  expect_started_alone(2);
  std::optional<uid_t> peer;
  auto refused = receive([&](uid_t uid) {
    peer = uid;
    return same_user(uid);
  });
  EXPECT_EQ(peer, kNobody);
  EXPECT_EQ(refused, std::nullopt);
}

TEST(FirstLaunch, ReplacesAStaleSocketFile) {
  TempDir dir;
  auto socket = single_instance_socket(dir.path());
  { ASSERT_TRUE(bind_single_instance(socket)); }  // left behind by a crashed browser
  struct stat before {};
  ASSERT_EQ(::stat(socket.c_str(), &before), 0);

  const testing::VirtualDisplay display(1280, 1024);
  testing::BrowserRun first(display, dir.path(), {"a"});
  // The window is up once the start is through, socket and all.
  ASSERT_TRUE(first.main_window());
  struct stat after {};
  ASSERT_EQ(::stat(socket.c_str(), &after), 0);
  // A new file, made after the old one (inode numbers may be reused).
  EXPECT_TRUE(S_ISSOCK(after.st_mode));
  EXPECT_GT(std::tie(after.st_ctim.tv_sec, after.st_ctim.tv_nsec),
            std::tie(before.st_ctim.tv_sec, before.st_ctim.tv_nsec));
  EXPECT_EQ(first.close(), 0);
  std::string log = testing::read_bytes(dir / "Logs" / "orvel.log");
  EXPECT_EQ(log.find("đã chuyển tham số"), std::string::npos) << log;
  // Closing the window ended the run cleanly.
  EXPECT_NE(testing::read_bytes(dir / "run-state.json").find("\"running\":false"), std::string::npos);
}

}  // namespace
}  // namespace orvel
