#include "core/update/update_check.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "support/log_capture.h"
#include "support/release_signer.h"
#include "support/temp_dir.h"
#include "support/tls_server.h"

namespace orvel::update {
namespace {

// The worker against a feed on 127.0.0.1 with a certificate authority and
// a release key of the test's own.
class UpdateFeed : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::TestCertificates certs;
  testing::TestWebServer server{&certs};
  testing::ReleaseSigner signer;
  testing::LogCapture logs;

  UpdateFeed() { certs.write_ca(dir / "ca.pem"); }

  static testing::TestWebServer::Answer answer(int status, std::string body, std::string headers = "") {
    testing::TestWebServer::Answer a;
    a.status = status;
    a.body = std::move(body);
    a.headers = std::move(headers);
    return a;
  }

  static Manifest release(std::string version, size_t files = 1) {
    Manifest m;
    m.version = std::move(version);
    m.date = "2026-12-20";
    m.notes = "- Nhanh hơn\n- Sửa lỗi";
    for (size_t i = 0; i < files; ++i)
      m.files.push_back({.name = "orvel-" + std::to_string(i) + ".exe",
                         .url = "https://orvel.invalid/orvel.exe",
                         .size = 1000,
                         .sha256 = std::string(64, 'c')});
    return m;
  }

  void publish(const std::string& path, Manifest m, testing::ReleaseSigner* by = nullptr) {
    m.signature = (by != nullptr ? by : &signer)->sign(m);
    server.set(path, answer(200, json::to_text(m, json::Layout::Compact)));
  }

  std::vector<UpdateStatus> check(const std::string& path) {
    std::vector<UpdateStatus> reports;
    UpdateCheckJob job{.feed = server.url(path),
                       .compare_with = "0.1.29",
                       .public_key = signer.public_key(),
                       .extra_ca = dir / "ca.pem"};
    update_check(job, [&](UpdateStatus s) { reports.push_back(std::move(s)); });
    return reports;
  }

  // The one outcome after the `checking` report.
  UpdateStatus outcome(const std::string& path) {
    std::vector<UpdateStatus> reports = check(path);
    EXPECT_EQ(reports.size(), 2u);
    if (reports.size() != 2) return {};
    UpdateStatus checking;
    checking.phase = UpdatePhase::Checking;
    EXPECT_EQ(reports[0], checking);
    return reports[1];
  }
};

TEST_F(UpdateFeed, ANewerSignedReleaseIsAnnouncedAndNothingIsFetched) {
  publish("/latest.json", release("0.1.30"));
  const int64_t before = log::epoch_ms_now();
  const UpdateStatus s = outcome("/latest.json");
  EXPECT_EQ(s.phase, UpdatePhase::Available);
  EXPECT_EQ(s.current, "0.1.29");
  EXPECT_EQ(s.version, "0.1.30");
  EXPECT_EQ(s.notes, "- Nhanh hơn\n- Sửa lỗi");
  EXPECT_TRUE(s.manual);
  EXPECT_EQ(s.message, "Bản Linux chưa tự cập nhật: tải bản mới từ trang phát hành.");
  EXPECT_GE(s.checked_at, static_cast<uint64_t>(before));
  EXPECT_EQ(logs.messages(log::Level::Info), std::vector<std::string>{"cập nhật: có Orvel 0.1.30 (chưa tải)"});
  EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /latest.json HTTP/1.1"});
  EXPECT_EQ(server.user_agents(), std::vector<std::string>{"Orvel/0.1.29 (updater)"});
  for (const auto& r : logs.records()) EXPECT_EQ(r.target, "orvel_browser::win::updater");
}

TEST_F(UpdateFeed, TheSameVersionIsUnsupported) {
  publish("/latest.json", release("0.1.29"));
  const UpdateStatus s = outcome("/latest.json");
  EXPECT_EQ(s.phase, UpdatePhase::Unsupported);
  EXPECT_FALSE(s.manual);
  EXPECT_EQ(s.version, "0.1.29");
  EXPECT_GT(s.checked_at, 0u);
  EXPECT_TRUE(logs.messages(log::Level::Info).empty());
}

TEST_F(UpdateFeed, FailuresReportTheirTextAndLogAWarning) {
  testing::ReleaseSigner stranger;
  publish("/other-key.json", release("0.1.30"), &stranger);
  publish("/seventeen.json", release("0.1.30", 17));
  server.set("/to-http", answer(302, "", "Location: http://127.0.0.1:9/latest.json\r\n"));
  server.set("/huge", answer(200, std::string(kMaxManifestBytes + 1, ' ')));
  server.set("/limit", answer(200, std::string(kMaxManifestBytes, ' ')));
  server.set("/teapot", answer(418, "no"));
  struct Case {
    const char* path;
    const char* message;  // the start of it where the client words the rest
    bool whole;
  };
  const Case cases[] = {
      {"/other-key.json", "chữ ký bản cập nhật không khớp — đã bỏ qua", true},
      {"/missing.json", "máy chủ cập nhật trả về 404 — chưa có bản phát hành, hoặc kho mã đang ở chế độ riêng tư",
       true},
      {"/seventeen.json", "danh sách file cập nhật không hợp lệ", true},
      {"/to-http", "không tải được thông tin bản mới: ", false},
      {"/teapot", "không tải được thông tin bản mới: HTTP 418", true},
      {"/huge", "đọc thông tin bản mới: ", false},
      // Exactly the limit is read, and then fails as JSON.
      {"/limit", "thông tin bản mới không đúng định dạng: ", false},
  };
  for (const Case& c : cases) {
    const UpdateStatus s = outcome(c.path);
    EXPECT_EQ(s.phase, UpdatePhase::Error) << c.path;
    EXPECT_EQ(s.checked_at, 0u) << c.path;
    EXPECT_TRUE(s.version.empty() && !s.manual) << c.path;
    if (c.whole)
      EXPECT_EQ(s.message, c.message) << c.path;
    else
      EXPECT_TRUE(s.message.starts_with(c.message) && s.message.size() > std::string(c.message).size())
          << c.path << ": " << s.message;
    const auto warnings = logs.messages(log::Level::Warn);
    ASSERT_FALSE(warnings.empty()) << c.path;
    EXPECT_EQ(warnings.back(), "cập nhật: " + s.message) << c.path;
  }
  // The redirect was never followed to plain HTTP.
  for (const std::string& line : server.requests()) EXPECT_EQ(line.find("/latest.json"), std::string::npos);
}

}  // namespace
}  // namespace orvel::update
