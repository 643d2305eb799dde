#include "core/mediasave/media_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stop_token>
#include <thread>

#include "core/mediasave/save_files.h"
#include "save_test_support.h"

namespace orvel::mediasave {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::SaveFixture;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
  std::vector<MediaSaveReport> progress;
  MediaSaveReport last;
  // Counted apart from `last`, where a second final report would simply overwrite the first and go
  // unseen.
  int finals = 0;
  std::vector<std::string> warnings;
};

class MediaSave : public ::testing::TestWithParam<bool>, public SaveFixture {
 protected:
  // Loopback counted as public: the page on 127.0.0.1 then is a site of
  // the internet, and the save goes through the public-only agent; else
  // it is a page of the local network, fetched with the plain client.
  bool through_public_agent() const { return GetParam(); }
  // Has a path, a query and a fragment so that a Referer carrying more than the origin would show.
  std::string page() const { return url("/trang?q=1#x"); }

  // The files are reserved and the stall limit is copied here, so a test must set `stall_limit`
  // and clear away an earlier clip.webm before it calls this.
  MediaSaveJob job(const std::string& media, const std::string& page_url, std::stop_token cancel = {}) {
    MediaSaveJob j;
    j.media_url = media;
    j.page_url = page_url;
    j.files = reserve_save_files(folder, "clip.webm");
    j.cancel = std::move(cancel);
    j.resolver = names.public_resolver(through_public_agent());
    j.stall_limit = stall_limit;
    return j;
  }

  // The callbacks refer to locals of this function and `out` is returned without the lock: this
  // relies on no report or warning coming after save_media_file returns. The mutex covers
  // callbacks that come from other threads while it runs.
  Outcome run(MediaSaveJob j) {
    Outcome out;
    std::mutex mutex;
    j.report = [&](const MediaSaveReport& r) {
      std::lock_guard lock(mutex);
      if (r.step == SaveStep::Progress) {
        out.progress.push_back(r);
      } else {
        out.last = r;
        ++out.finals;
      }
    };
    j.warn = [&](const std::string& text) {
      std::lock_guard lock(mutex);
      out.warnings.push_back(text);
    };
    save_media_file(std::move(j));
    return out;
  }

  // A test may shorten this, but only jobs made afterwards see it.
  std::chrono::milliseconds stall_limit = kMediaStallLimit;
};

TEST_P(MediaSave, TheWholeFileIsSavedWithTheOriginAsRefererAndNoAgentOfOurs) {
  const std::string body = body_of(1'000'000, 10);
  // The size and the number of pieces must match body_of above, since the letter changes with each
  // piece: 100,000 times 'a', then 'b', up to 'j'.
  slow("/clip.webm", body.size(), 10, 60ms);
  const Outcome out = run(job(url("/clip.webm"), page()));
  EXPECT_EQ(out.finals, 1);
  EXPECT_EQ(out.last.step, SaveStep::Done);
  EXPECT_EQ(out.last.received, 1'000'000);
  EXPECT_EQ(out.last.total, 1'000'000);
  EXPECT_THAT(out.warnings, IsEmpty());
  EXPECT_THAT(files(), ElementsAre("clip.webm"));
  EXPECT_EQ(read(folder / "clip.webm"), body);

  // Progress while it came, at most about four a second, with the size.
  ASSERT_FALSE(out.progress.empty());
  // Ten pieces 60 ms apart take about 0.6 s, which at four reports a second leaves room for two or
  // three; 4 is slack for a slow machine.
  EXPECT_LE(out.progress.size(), 4u);
  EXPECT_EQ(out.progress.front().total, 1'000'000);

  ASSERT_EQ(server.requests().size(), 1u);
  const auto request = server.requests()[0];
  // Only the origin is sent: "/trang?q=1#x" of the page is reduced to "/".
  EXPECT_EQ(request.header("Referer"), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_FALSE(request.has_header("User-Agent"));
}

// /r0 leads to the file, so starting at /rN costs N + 1 redirects: /r5 needs six and is saved, /r6
// needs seven and is stopped.
TEST_P(MediaSave, RedirectsAreFollowedUpToTheSixth) {
  server.set("/clip.webm", 200, "", "tệp");
  server.set("/r0", 302, "Location: /clip.webm\r\n", "");
  for (int i = 1; i <= 7; ++i)
    server.set("/r" + std::to_string(i), 302, "Location: /r" + std::to_string(i - 1) + "\r\n", "");

  Outcome out = run(job(url("/r5"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Done);
  EXPECT_EQ(read(folder / "clip.webm"), "tệp");

  // The first save's file has to go, or the empty folder checked below would say nothing about the
  // second save.
  fs::remove(folder / "clip.webm");
  out = run(job(url("/r6"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Stopped);
  EXPECT_THAT(files(), IsEmpty());
}

// A public server sending the save on to an address that is not public: the
// save stops before asking it. 0.0.0.0 is such an address and, were it
// asked, would reach this machine's own server.
TEST_P(MediaSave, ARedirectFromThePublicToAPrivateAddressStopsTheSave) {
  if (!through_public_agent()) GTEST_SKIP() << "a page of the local network may reach it";
  names.map("zero.test", {"0.0.0.0"});
  const std::string port = std::to_string(server.port());
  // Answers 200 with a body, so a save that did follow the redirect would end in Done with a file
  // and fail the checks below.
  server.set("/secret.webm", 200, "", "bí mật");
  server.set("/by-name", 302, "Location: http://zero.test:" + port + "/secret.webm\r\n", "");
  server.set("/by-address", 302, "Location: http://0.0.0.0:" + port + "/secret.webm\r\n", "");
  for (const char* path : {"/by-name", "/by-address"}) {
    Outcome out = run(job(url(path), "http://pub.test/xem"));
    EXPECT_EQ(out.last.step, SaveStep::Stopped) << path;
    EXPECT_THAT(files(), IsEmpty()) << path;
  }
  for (const auto& request : server.requests()) EXPECT_NE(request.target, "/secret.webm");
  // One request for each path: the redirect itself is read and nothing is asked after it.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_P(MediaSave, AnErrorStatusSavesNothing) {
  server.set("/clip.webm", 404, "", "không có");
  const Outcome out = run(job(url("/clip.webm"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Stopped);
  // The 404 comes with a body, yet none of it counts as received.
  EXPECT_EQ(out.last.received, 0);
  EXPECT_THAT(out.warnings, ElementsAre("không tải được tệp media: HTTP 404"));
  EXPECT_THAT(files(), IsEmpty());
}

TEST_P(MediaSave, ABodyCutMidwayLeavesNothingBehind) {
  // Announces 1000 bytes and returns after 400, so the transfer ends 600 bytes short.
  server.set("/clip.webm", [](const auto&, orvel::testing::StubHttpServer::Connection& c) {
    c.send(orvel::testing::StubHttpServer::head(200, "Content-Length: 1000\r\n"));
    c.send(std::string(400, 'x'));
  });
  const Outcome out = run(job(url("/clip.webm"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Stopped);
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_THAT(out.warnings[0], HasSubstr("tải tệp media bị ngắt: "));
  EXPECT_THAT(files(), IsEmpty());
}

// The status is a success here; having no bytes is what turns the save into Stopped.
TEST_P(MediaSave, AnEmptyBodyIsNoFile) {
  server.set("/clip.webm", 200, "", "");
  const Outcome out = run(job(url("/clip.webm"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Stopped);
  EXPECT_THAT(files(), IsEmpty());
}

TEST_P(MediaSave, ACancelEndsTheTransferAndLeavesNothingBehind) {
  // 200 pieces 25 ms apart take at least 5 s, so an end within the 3 s allowed below can only come
  // from the cancel.
  slow("/clip.webm", 10'000'000, 200, 25ms);
  std::stop_source cancel;
  std::thread canceller([&] {
    while (server.requests().empty()) std::this_thread::sleep_for(10ms);
    // The request has arrived by now; the extra wait puts the cancel in the middle of the body,
    // about a dozen pieces of 50,000 bytes in.
    std::this_thread::sleep_for(300ms);
    cancel.request_stop();
  });
  const auto began = std::chrono::steady_clock::now();
  const Outcome out = run(job(url("/clip.webm"), page(), cancel.get_token()));
  // Destroying a std::thread that is still joinable terminates the process, so it is joined before
  // the test can end.
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
  EXPECT_EQ(out.finals, 1);
  EXPECT_EQ(out.last.step, SaveStep::Stopped);
  // A stopped save reports 0, not the bytes that had come before the cancel.
  EXPECT_EQ(out.last.received, 0);
  // Unlike an error or a stall, a cancel is silent: the user asked for it.
  EXPECT_THAT(out.warnings, IsEmpty());
  EXPECT_THAT(files(), IsEmpty());
  // The server sees the connection go long before its body ends.
  for (int i = 0; i < 200 && !closed; ++i) std::this_thread::sleep_for(10ms);
  // The server's thread sets this when a send fails, some time after the save has returned, hence
  // the polling for up to 2 s above.
  EXPECT_TRUE(closed);
}

TEST_P(MediaSave, OnlySilenceLongerThanTheLimitEndsASave) {
  stall_limit = 1s;
  // Longer than the limit as a whole, never silent for long.
  const std::string body = body_of(30'000, 12);
  // Twelve pieces 200 ms apart take about 2.4 s, well over the 1 s limit, but no single silence
  // comes near it.
  slow("/steady.webm", body.size(), 12, 200ms);
  Outcome out = run(job(url("/steady.webm"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Done);
  EXPECT_EQ(read(folder / "clip.webm"), body);

  fs::remove(folder / "clip.webm");
  // With four pieces the pause follows the third, so the client hears nothing for about 2.5 s with
  // part of the body already written.
  slow("/pause.webm", 30'000, 4, 50ms, 2500ms);
  out = run(job(url("/pause.webm"), page()));
  EXPECT_EQ(out.last.step, SaveStep::Stopped);
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_THAT(out.warnings[0], HasSubstr("không nhận được dữ liệu nào trong 1 giây"));
  EXPECT_THAT(files(), IsEmpty());
}

// The target exists beforehand with text of its own. A failed save must leave that text alone, a
// finished one must replace it, and neither may leave the .part file beside it.
TEST_P(MediaSave, AChosenTargetIsReplacedOnlyByAWholeFile) {
  const fs::path chosen = dir / "mine.webm";
  std::ofstream(chosen) << "của tôi";
  server.set("/bad.webm", 500, "", "");
  server.set("/clip.webm", 200, "", "mới");

  MediaSaveJob failing = job(url("/bad.webm"), page());
  // Takes the place of the reservation that job() made in the download folder.
  failing.files = reserve_part_for(chosen);
  EXPECT_EQ(run(std::move(failing)).last.step, SaveStep::Stopped);
  EXPECT_EQ(read(chosen), "của tôi");
  EXPECT_FALSE(fs::exists(dir / "mine.webm.part"));

  MediaSaveJob saving = job(url("/clip.webm"), page());
  saving.files = reserve_part_for(chosen);
  EXPECT_EQ(run(std::move(saving)).last.step, SaveStep::Done);
  EXPECT_EQ(read(chosen), "mới");
  EXPECT_FALSE(fs::exists(dir / "mine.webm.part"));
}

// The parameter becomes the suffix of the test's name, so a failure tells which client it came
// from.
INSTANTIATE_TEST_SUITE_P(Clients, MediaSave, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PublicAgent" : "PlainClient"; });

// Which pages may have the browser fetch from the local network: only one
// whose every address is there itself. Loopback is not counted public.
class SaveGuard : public ::testing::Test, public SaveFixture {};

TEST_F(SaveGuard, APageOutsideTheLocalNetworkReachesNothingInIt) {
  server.set("/clip.webm", 200, "", "tệp");
  struct Case {
    std::string page;
    std::string media;
    bool saved;
  };
  const std::string local = url("/clip.webm");
  const Case cases[] = {
      {"http://pub.test/xem", "http://10.0.0.1:" + std::to_string(server.port()) + "/clip.webm", false},
      {"http://pub.test/xem", local, false},
      {"http://lost.test/xem", local, false},
      {"file:///home/u/trang.html", local, false},
      {"http://mixed.test/xem", local, false},
      {"", local, false},
      {"không phải địa chỉ", local, false},
      {"http://nas.test/xem", local, true},
      {"http://192.168.1.5:8080/xem", local, true},
  };
  for (const Case& c : cases) {
    // The server keeps its requests from case to case, so each case is measured against the count
    // before it.
    const size_t asked = server.requests().size();
    MediaSaveJob j;
    j.media_url = c.media;
    j.page_url = c.page;
    j.files = reserve_save_files(folder, "clip.webm");
    j.resolver = names.public_resolver(false);
    MediaSaveReport last;
    j.report = [&](const MediaSaveReport& r) { last = r; };
    j.warn = [](const std::string&) {};
    save_media_file(std::move(j));
    EXPECT_EQ(last.step, c.saved ? SaveStep::Done : SaveStep::Stopped) << c.page << " " << c.media;
    // A refused save must not have asked at all; stopping after the request would be too late.
    EXPECT_EQ(server.requests().size(), asked + (c.saved ? 1 : 0)) << c.page << " " << c.media;
    EXPECT_EQ(files(), c.saved ? std::vector<std::string>{"clip.webm"} : std::vector<std::string>{}) << c.page;
    // Removing a file that is not there is no error, so this also serves the refused cases.
    fs::remove(folder / "clip.webm");
  }
}

// 0 stands for a size not known. A number too large for 64 bits, like the one of twenty nines,
// gives 0 rather than a clamped value, and full-width digits do not count as digits.
TEST(AnnouncedSize, OnlyAWholeNumberInVisibleAscii) {
  EXPECT_EQ(announced_size("1234"), 1234);
  EXPECT_EQ(announced_size(std::nullopt), 0);
  EXPECT_EQ(announced_size("12 34"), 0);
  EXPECT_EQ(announced_size("12x"), 0);
  EXPECT_EQ(announced_size("99999999999999999999"), 0);
  EXPECT_EQ(announced_size("１２"), 0);
}

}  // namespace
}  // namespace orvel::mediasave
