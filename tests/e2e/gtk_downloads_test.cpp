// Downloads of real web views: the browser names each transfer by its own
// id at the start and hears its end by that id; while a transfer runs the
// engine counts its bytes; a cancel stops it and leaves nothing on disk.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "support/stub_http_server.h"

namespace orvel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::GtkPlatformTest;
using testing::StubHttpServer;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The hooks of a view whose downloads go to `folder` under their suggested
// names, numbered from 1, every start and end written down.
struct DownloadLog {
  fs::path folder;
  std::vector<std::string> starts{};
  std::vector<std::pair<uint64_t, DownloadEnd>> ends{};
  uint64_t next_id = 1;
  bool refuse = false;

  ViewSpec spec(std::string url) {
    ViewSpec spec{.url = std::move(url), .store = ViewSpec::Ephemeral};
    spec.hooks.download_start = [this](std::string url, std::string suggested) -> std::optional<DownloadTarget> {
      starts.push_back(url + " " + suggested);
      if (refuse) return std::nullopt;
      return DownloadTarget{.id = next_id++, .path = (folder / suggested).string()};
    };
    spec.hooks.download_end = [this](uint64_t id, DownloadEnd end) { ends.emplace_back(id, end); };
    return spec;
  }
};

// Headers, then `first` bytes at once, then the rest slowly while the
// client stays; `stop_at` bytes and the connection closes early.
StubHttpServer::Handler slow_body(size_t length, size_t first, std::atomic<bool>& client_gone,
                                  size_t stop_at = SIZE_MAX) {
  return [=, &client_gone](const StubHttpServer::Request&, StubHttpServer::Connection& c) {
    c.send(StubHttpServer::head(200,
                                "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                                "filename=\"slow.bin\"\r\nContent-Length: " +
                                    std::to_string(length) + "\r\n"));
    size_t sent = 0;
    const std::string chunk(16 * 1024, 'x');
    while (sent < length && sent < stop_at && c.ok()) {
      const size_t n = std::min({chunk.size(), length - sent, stop_at - sent});
      if (!c.send(std::string_view(chunk).substr(0, n))) break;
      sent += n;
      if (sent >= first) std::this_thread::sleep_for(50ms);
    }
    if (!c.ok()) client_gone = true;
  };
}

TEST_F(GtkPlatformTest, DownloadsGoWhereTheBrowserSaysAndEndByTheirId) {
  testing::LoopbackServer server(
      "<p>x</p>", {{"/report.txt",
                    {"Content-Type: text/plain\r\nContent-Disposition: attachment; filename=\"12:30 báo cáo.txt\"\r\n",
                     "xin chào"}},
                   {"/refused.txt", {"Content-Type: text/plain\r\nContent-Disposition: attachment\r\n", "no"}}});
  DownloadLog log{.folder = dir_};
  auto& v = view(log.spec(server.url("/report.txt")));
  ASSERT_TRUE(run_until([&] { return !log.ends.empty(); }));
  log.refuse = true;
  v.load(server.url("/refused.txt"));
  ASSERT_TRUE(run_until([&] { return log.starts.size() == 2; }));
  EXPECT_FALSE(run_until([] { return false; }, 500ms));  // a refused download never ends

  // The engine's own name comes as it gives it, with its own filtering.
  ASSERT_EQ(log.starts.size(), 2u);
  EXPECT_EQ(log.starts[0], server.url("/report.txt") + " 12_30 báo cáo.txt");
  EXPECT_EQ(log.starts[1], server.url("/refused.txt") + " refused.txt");
  EXPECT_EQ(log.ends, (std::vector<std::pair<uint64_t, DownloadEnd>>{{1, DownloadEnd::Done}}));
  EXPECT_EQ(read_file(dir_ / "12_30 báo cáo.txt"), "xin chào");
  EXPECT_FALSE(fs::exists(dir_ / "refused.txt"));
  EXPECT_EQ(platform_->download_bytes(1), std::nullopt);  // ended
}

TEST_F(GtkPlatformTest, ARunningDownloadCountsItsBytesAndACancelLeavesNothing) {
  constexpr size_t kLength = 4 << 20;
  std::atomic<bool> client_gone{false};
  StubHttpServer server;
  server.set("/slow", slow_body(kLength, 256 * 1024, client_gone));
  DownloadLog log{.folder = dir_};
  view(log.spec("about:blank")).download_url("http://127.0.0.1:" + std::to_string(server.port()) + "/slow");

  std::optional<DownloadBytes> bytes;
  ASSERT_TRUE(run_until([&] {
    bytes = platform_->download_bytes(1);
    return bytes && bytes->received >= 256 * 1024;
  }));
  EXPECT_EQ(log.starts,
            std::vector<std::string>{"http://127.0.0.1:" + std::to_string(server.port()) + "/slow slow.bin"});
  EXPECT_EQ(bytes->total, static_cast<int64_t>(kLength));
  EXPECT_LT(bytes->received, static_cast<int64_t>(kLength));
  // The engine writes beside the destination while it runs; its network process may be a chunk ahead of
  // the count the browser has been told.
  const auto written = fs::file_size(dir_ / "slow.bin.wkdownload");
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, static_cast<uintmax_t>(kLength));

  platform_->cancel_download(1);
  platform_->cancel_download(1);  // again, and an unknown id: nothing
  platform_->cancel_download(77);
  ASSERT_TRUE(run_until([&] { return !log.ends.empty() && client_gone; }, 5s));
  EXPECT_EQ(log.ends, (std::vector<std::pair<uint64_t, DownloadEnd>>{{1, DownloadEnd::Cancelled}}));
  EXPECT_FALSE(fs::exists(dir_ / "slow.bin"));
  EXPECT_FALSE(fs::exists(dir_ / "slow.bin.wkdownload"));
  EXPECT_EQ(platform_->download_bytes(1), std::nullopt);
}

TEST_F(GtkPlatformTest, ACutTransferAndAnErrorAnswerFailAndLeaveNothing) {
  std::atomic<bool> client_gone{false};
  StubHttpServer server;
  server.set("/drop", slow_body(1 << 20, 1 << 20, client_gone, 100 * 1024));
  server.set("/missing", 404, "Content-Type: text/plain\r\nContent-Disposition: attachment\r\n", "not here");
  DownloadLog log{.folder = dir_};
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  auto& v = view(log.spec("about:blank"));
  v.download_url(base + "/drop");
  ASSERT_TRUE(run_until([&] { return log.ends.size() == 1; }));
  v.download_url(base + "/missing");
  ASSERT_TRUE(run_until([&] { return log.ends.size() == 2; }));
  // The error answer asks for a destination too, and then fails.
  EXPECT_EQ(log.starts.back(), base + "/missing missing");
  EXPECT_EQ(log.ends,
            (std::vector<std::pair<uint64_t, DownloadEnd>>{{1, DownloadEnd::Failed}, {2, DownloadEnd::Failed}}));
  EXPECT_FALSE(fs::exists(dir_ / "slow.bin"));
  EXPECT_FALSE(fs::exists(dir_ / "slow.bin.wkdownload"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace orvel::platform
