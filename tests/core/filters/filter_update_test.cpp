/*
 * Runs whole filter updates against a local TLS server and checks what is requested, stored and
 * reported. A job names the lists, folder, addresses and limits; run_filter_update sends a status
 * if lists are due, then the content rules, then the engine with the outcome of each download. A
 * failed download must leave the earlier file in force, and a stop request ends the run without an
 * engine. The last tests cover the decisions behind a run with no server: when lists are stale,
 * which are due, and whether a text looks like a filter list.
 */
#include "core/filters/filter_update.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stop_token>
#include <thread>

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/tls_server.h"

namespace orvel::filters {
namespace {

using testing::LogCapture;
using testing::TempDir;
using testing::TestCertificates;
using testing::TestWebServer;

// 4 days of 86,400,000 ms each.
constexpr uint64_t kFourDays = 345'600'000;

// Reads in binary so that comparisons are exact to the byte. A file that can't be opened gives an
// empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream closes at the end of the statement, so the file is complete on return. The
// parent folder must exist, or nothing is written and no error shows.
void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Wall-clock time, since last_filter_update is compared with milliseconds since the epoch.
uint64_t now_ms() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// The download warnings of the filter module.
std::vector<std::string> download_warnings(const LogCapture& log) {
  // The prefix keeps out the module's other warnings, such as one about a list skipped while
  // building.
  std::vector<std::string> out;
  for (const auto& r : log.records())
    if (r.level == log::Level::Warn && r.target == "orvel_browser::core::filters" && r.message.starts_with("tải "))
      out.push_back(r.message);
  return out;
}

// What a run sent, in order.
struct RecordingSink : FilterUpdateSink {
  // One word for each call received, so a test can check the sequence and that nothing came after
  // it.
  std::vector<std::string> order;
  std::vector<std::string> statuses;
  // Stays empty until content_rules is called, which tells no call from a call with an empty
  // payload.
  std::optional<ContentRulesPayload> rules;
  std::vector<std::string> lists;
  std::string final_status;
  std::shared_ptr<const adblock::Engine> built;
  bool downloaded = false;
  ListFetches fetches;

  void status(std::string text) override {
    order.push_back("status");
    statuses.push_back(std::move(text));
  }
  void content_rules(ContentRulesPayload payload) override {
    order.push_back("rules");
    rules = std::move(payload);
  }
  void engine(std::vector<std::string> active, std::string status, std::shared_ptr<const adblock::Engine> engine,
              uint64_t, ListFetches fetched) override {
    order.push_back("engine");
    lists = std::move(active);
    final_status = std::move(status);
    built = std::move(engine);
    // Must be read before the next line moves fetched away.
    downloaded = !fetched.stored.empty();
    fetches = std::move(fetched);
  }
};

// Both texts open with a mark that lets them pass as filter lists, a bracketed header here and a !
// comment in the next.
const std::string kEasyList = "[Adblock Plus 2.0]\n! Title: EasyList\n||ads.example^\n##.ad-slot\n";
const std::string kEasyPrivacy = "! Title: EasyPrivacy\n||tracker.example^$third-party\n";

class FilterUpdateTest : public ::testing::Test {
 protected:
  FilterUpdateTest() {
    // The job trusts the server through this file, so it has to be written before a run starts.
    certs.write_ca(dir / "ca.pem");
    // An answer holds the status, extra header lines, the body and a flag for a reply that never
    // completes, which the time-out and stop tests set.
    server.set("/easylist.txt", {200, "", kEasyList, false});
    server.set("/easyprivacy.txt", {200, "", kEasyPrivacy, false});
  }

  FilterUpdateJob job(std::vector<std::string> lists) {
    FilterUpdateJob j;
    j.seed.lists = std::move(lists);
    j.folder = dir / "Filters";
    j.addresses = catalogue_addresses();
    // Every catalogue address is replaced, not just those of the enabled lists, so a job from here
    // reaches the local server alone unless a test changes an address.
    for (auto& [id, url] : j.addresses) url = server.url("/" + id + ".txt");
    j.timeout = std::chrono::milliseconds(10'000);
    j.extra_ca = dir / "ca.pem";
    return j;
  }

  TempDir dir;
  TestCertificates certs;
  // Declared after certs because it takes their address: members are built in this order and
  // destroyed in reverse, so the certificates outlive the server.
  TestWebServer server{&certs};
};

TEST_F(FilterUpdateTest, AFirstRunDownloadsEveryEnabledListAndReportsInOrder) {
  RecordingSink sink;
  run_filter_update(job({"easylist", "easyprivacy"}), sink);

  EXPECT_EQ(sink.order, (std::vector<std::string>{"status", "rules", "engine"}));
  // The number is how many lists are about to be fetched; the final status counts the active ones
  // instead.
  EXPECT_EQ(sink.statuses, std::vector<std::string>{"Đang tải 2 danh sách lọc…"});
  ASSERT_TRUE(sink.rules);
  EXPECT_TRUE(sink.rules->key);
  EXPECT_TRUE(sink.rules->json);
  EXPECT_EQ(sink.final_status, "2 danh sách đang hoạt động");
  EXPECT_EQ(sink.lists, (std::vector<std::string>{"easylist", "easyprivacy"}));
  EXPECT_TRUE(sink.downloaded);
  EXPECT_EQ(read_file(dir / "Filters/easylist.txt"), kEasyList);
  EXPECT_EQ(read_file(dir / "Filters/easyprivacy.txt"), kEasyPrivacy);
  // A download goes to a .part file that is renamed when complete, so none may remain after
  // success.
  EXPECT_FALSE(std::filesystem::exists(dir / "Filters/easylist.part"));
  for (const auto& agent : server.user_agents()) EXPECT_EQ(agent, "Orvel/" ORVEL_VERSION);
}

// Every way a refresh of easylist can fail: the old file stays as it was
// and in force, the other list is still refreshed, and the run says so.
TEST_F(FilterUpdateTest, AFailedListKeepsItsOldFileAndIsCounted) {
  // A separate authority that the job's extra_ca doesn't cover, so the connection must fail
  // although the content is good.
  TestCertificates other;
  TestWebServer stranger(&other);
  stranger.set("/easylist.txt", {200, "", kEasyList, false});
  TestWebServer plain;
  plain.set("/easylist.txt", {200, "", kEasyList, false});

  std::string too_big = "! Title: big\n";
  // 33,554,433 bytes, one over the limit of 33,554,432. The first line is a valid comment, so size
  // is the only ground for refusal.
  too_big.resize(32ull * 1024 * 1024 + 1, 'a');

  struct Case {
    std::string name;
    TestWebServer::Answer answer;
    std::string url;    // instead of the main server's, when set
    std::string error;  // the reason: exact when the wording is ours, else a part of the client's
    std::string shown;  // the reason the user reads
    std::chrono::milliseconds timeout{10'000};
  };
  // Each answer is wrong in one respect. The HTML pages contain ||, so the rule marks alone would
  // let them through. "rotocol" leaves out the first letter to match the client's wording in
  // either case.
  const std::vector<Case> cases = {
      {"html page",
       {200, "", "<!DOCTYPE html>\n<html><body>||ads ##x</body></html>", false},
       "",
       "nội dung tải về không phải danh sách lọc",
       "nội dung tải về không phải danh sách lọc"},
      {"upper-case html",
       {200, "", "<HTML>\n||ads.example^\n</HTML>", false},
       "",
       "nội dung tải về không phải danh sách lọc",
       "nội dung tải về không phải danh sách lọc"},
      {"not found", {404, "", "! missing", false}, "", "HTTP 404", "máy chủ trả lời lỗi HTTP 404"},
      {"32 MiB and a byte", {200, "", too_big, false}, "", "33554432", "nội dung lớn hơn 33554432 byte"},
      {"invalid utf-8",
       {200, "", "! Title\n||ads\xff\xfe.example^\n", false},
       "",
       "UTF-8",
       "nội dung không phải UTF-8 hợp lệ"},
      {"unknown authority",
       {},
       stranger.url("/easylist.txt"),
       "certificate",
       "chứng chỉ bảo mật của máy chủ không đáng tin"},
      {"redirect to http",
       {302, "Location: " + plain.url("/easylist.txt") + "\r\n", "", false},
       "",
       "rotocol",
       "địa chỉ không được hỗ trợ"},
      {"trickle past the time-out",
       {200, "", "", true},
       "",
       "timed out",
       "máy chủ không trả lời kịp",
       std::chrono::milliseconds(3'000)},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir case_dir;
    FilterUpdateJob first = job({"easylist", "easyprivacy"});
    first.folder = case_dir / "Filters";
    // The server is shared by all cases, so the good answer has to be restored before the first
    // run stores the file that must survive.
    server.set("/easylist.txt", {200, "", kEasyList, false});
    RecordingSink before;
    run_filter_update(first, before);
    ASSERT_EQ(before.final_status, "2 danh sách đang hoạt động");

    server.set("/easylist.txt", c.answer);
    FilterUpdateJob again = first;
    // The first run has just stored both lists; force makes them due again whatever their age.
    again.force = true;
    again.timeout = c.timeout;
    if (!c.url.empty()) again.addresses["easylist"] = c.url;
    // Created after the first run, so that the count below covers the failing run only.
    LogCapture log;
    RecordingSink sink;
    run_filter_update(again, sink);

    EXPECT_EQ(read_file(first.folder / "easylist.txt"), kEasyList);
    EXPECT_EQ(sink.lists, (std::vector<std::string>{"easylist", "easyprivacy"}));
    // easylist counts as active, through its old file, and as failed at the same time.
    EXPECT_EQ(sink.final_status, "2 danh sách hoạt động · 1 lỗi tải");
    EXPECT_TRUE(sink.downloaded);  // easyprivacy was stored
    EXPECT_EQ(sink.fetches.stored, std::vector<std::string>{"easyprivacy"});
    // The sink gets the reason worded for the user, which can differ from the logged one: "HTTP
    // 404" in the log is a full sentence here.
    EXPECT_EQ(sink.fetches.failed, (std::map<std::string, std::string, std::less<>>{{"easylist", c.shown}}));
    const auto warnings = download_warnings(log);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("tải easylist thất bại: ")) << warnings[0];
    // Reasons worded by this program are compared whole. The others contain text from the HTTP
    // client or further detail, so a characteristic part is enough.
    if (c.error.starts_with("nội dung") || c.error.starts_with("HTTP")) {
      EXPECT_EQ(warnings[0], "tải easylist thất bại: " + c.error);
    } else {
      EXPECT_NE(warnings[0].find(c.error), std::string::npos) << warnings[0];
    }
  }
  // The redirect must be refused before a request goes out, not after the plain server has
  // answered.
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(FilterUpdateTest, AnEmptySelectionDownloadsNothing) {
  RecordingSink sink;
  run_filter_update(job({}), sink);
  // With nothing to fetch there is no status, but the rules and the engine are still delivered.
  EXPECT_EQ(sink.order, (std::vector<std::string>{"rules", "engine"}));
  EXPECT_TRUE(sink.lists.empty());
  EXPECT_EQ(sink.final_status, "0 danh sách đang hoạt động");
  EXPECT_FALSE(sink.downloaded);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FilterUpdateTest, FreshListsAreNotFetchedAgain) {
  auto j = job({"easylist", "easyprivacy"});
  std::filesystem::create_directories(j.folder);
  write_file(j.folder / "easylist.txt", kEasyList);
  write_file(j.folder / "easyprivacy.txt", kEasyPrivacy);
  // One second old and both files present, so neither reason for a download applies.
  j.last_filter_update = now_ms() - 1'000;
  RecordingSink sink;
  run_filter_update(j, sink);
  EXPECT_TRUE(sink.statuses.empty());
  EXPECT_FALSE(sink.downloaded);
  EXPECT_EQ(sink.final_status, "2 danh sách đang hoạt động");
  EXPECT_TRUE(server.requests().empty());

  // Without the network nothing is fetched, not even a missing list.
  std::filesystem::remove(j.folder / "easylist.txt");
  // The removed list would be due for lack of a file; this switch overrides that, and only the
  // remaining list is active.
  j.download = false;
  RecordingSink offline;
  run_filter_update(j, offline);
  EXPECT_TRUE(offline.statuses.empty());
  EXPECT_EQ(offline.final_status, "1 danh sách đang hoạt động");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FilterUpdateTest, AForcedRunCountsAnUnknownIdButNeverRequestsIt) {
  RecordingSink sink;
  run_filter_update(job({"easylist", "no-such-list"}), sink);  // missing file: due anyway
  auto j = job({"easylist", "no-such-list"});
  j.force = true;
  // Just updated and easylist present, so force is the only reason to fetch it again.
  j.last_filter_update = now_ms();
  RecordingSink forced;
  run_filter_update(j, forced);
  // The announced number includes the unknown id, which has no address to request. It isn't
  // reported as a failed download either, and the two requests below are one for each run.
  EXPECT_EQ(forced.statuses, std::vector<std::string>{"Đang tải 2 danh sách lọc…"});
  EXPECT_EQ(forced.final_status, "1 danh sách đang hoạt động");
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /easylist.txt HTTP/1.1", "GET /easylist.txt HTTP/1.1"}));
}

TEST_F(FilterUpdateTest, AFailedRenameLeavesThePartUntilTheNextGoodDownload) {
  auto j = job({"easylist"});
  // A folder with something in it stands where the list belongs, so the finished .part can't be
  // renamed over it.
  std::filesystem::create_directories(j.folder / "easylist.txt" / "blocker");
  LogCapture log;
  RecordingSink sink;
  run_filter_update(j, sink);
  // Only the ending is checked, which leaves open whether the folder named easylist.txt counts as
  // an active list.
  EXPECT_TRUE(sink.final_status.ends_with(" danh sách hoạt động · 1 lỗi tải")) << sink.final_status;
  EXPECT_FALSE(sink.downloaded);
  EXPECT_TRUE(std::filesystem::exists(j.folder / "easylist.part"));
  EXPECT_EQ(download_warnings(log).size(), 1u);

  std::filesystem::remove_all(j.folder / "easylist.txt");
  RecordingSink again;
  // The same job without force: the list is due because its file is missing. Success also clears
  // the leftover .part.
  run_filter_update(j, again);
  EXPECT_EQ(again.final_status, "1 danh sách đang hoạt động");
  EXPECT_FALSE(std::filesystem::exists(j.folder / "easylist.part"));
  EXPECT_EQ(read_file(j.folder / "easylist.txt"), kEasyList);
}

// A run asked to stop while a list hangs ends without its engine, so
// nothing half-made reaches the browser that is ending; asked before it
// starts, it reports nothing.
TEST_F(FilterUpdateTest, AStoppedRunReportsNothingMore) {
  server.set("/easylist.txt", {200, "", "", true});
  std::stop_source source;
  FilterUpdateJob j = job({"easylist", "easyprivacy"});
  // Far longer than the 20 seconds allowed below, so a quick end can only come from the stop
  // request, not from the time-out.
  j.timeout = std::chrono::milliseconds(60'000);
  j.stop = source.get_token();
  RecordingSink sink;
  // Destroyed before source, as it is declared later, and its destructor joins, so the lambda
  // never uses a dead stop source.
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  run_filter_update(j, sink);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(sink.order, std::vector<std::string>{"status"});
  // easyprivacy comes after the hanging list and must not be fetched once the stop was asked for.
  EXPECT_FALSE(std::filesystem::exists(dir / "Filters/easyprivacy.txt"));

  RecordingSink untouched;
  // The token stays stopped, so the same job now covers a stop that came before the start.
  run_filter_update(j, untouched);
  EXPECT_TRUE(untouched.order.empty());
}

TEST(FilterUpdateStale, FourDaysExactlyAreNotStale) {
  const uint64_t now = 1'800'000'000'000;
  struct Case {
    uint64_t last;
    std::optional<uint64_t> now;
    bool stale;
  };
  // The age must exceed 345,600,000 ms: exactly that much is fresh, one more is stale. A last
  // update later than now would wrap to a huge age in unsigned subtraction, so it has to count as
  // fresh.
  const Case cases[] = {
      {now - kFourDays, now, false}, {now - kFourDays - 1, now, true}, {0, now, true},
      {now + 5'000, now, false},  // a clock set back
      {0, std::nullopt, false},   // a clock before the epoch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    EXPECT_EQ(filter_update_is_stale(c.last, c.now), c.stale);
  }
}

TEST(FilterUpdateStale, StaleRunsFetchEveryEnabledListInCatalogueOrder) {
  TempDir dir;
  FilterUpdateJob j;
  j.folder = dir.path();
  // Given in byte order, while the expected result below is in catalogue order, with abpvn last.
  j.seed.lists = {"abpvn", "easylist", "easyprivacy"};
  for (const auto& id : j.seed.lists) write_file(dir / (id + ".txt"), "! x");
  const uint64_t now = 1'800'000'000'000;

  j.last_filter_update = now - kFourDays;
  EXPECT_TRUE(lists_to_fetch(j, now).empty());
  j.last_filter_update = now - kFourDays - 1;
  EXPECT_EQ(lists_to_fetch(j, now), (std::vector<std::string>{"easylist", "easyprivacy", "abpvn"}));
  // A last update in the future isn't stale, so just the list whose file is removed next is due.
  j.last_filter_update = now + 1;
  std::filesystem::remove(dir / "easyprivacy.txt");
  EXPECT_EQ(lists_to_fetch(j, now), std::vector<std::string>{"easyprivacy"});
  // The kind switches play no part in what is downloaded.
  j.seed.adblock = false;
  j.seed.cookie_banners = false;
  // With no usable clock nothing counts as stale, yet a missing file is still fetched.
  EXPECT_EQ(lists_to_fetch(j, std::nullopt), std::vector<std::string>{"easyprivacy"});
}

TEST(LooksLikeFilterList, Table) {
  const std::string bom = "\xEF\xBB\xBF";
  std::string accents_then_marks;
  // 4,094 characters in 8,188 bytes, which leaves room for exactly two more in the head. Appending
  // ## fits; with one more letter first, the second # is character 4,097 and the mark is cut in
  // half.
  for (int i = 0; i < 4094; ++i) accents_then_marks += "é";
  struct Case {
    std::string name;
    std::string text;
    bool expected;
  };
  // An html tag in the head outweighs any rule mark. A byte order mark hides a leading [ because
  // that must be the very first character, while || and ## are found anywhere in the head. A hosts
  // file has none of these marks and is refused.
  const std::vector<Case> cases = {
      {"version header", "[Adblock Plus 2.0]\nexample.com", true},
      {"comment first", "! Title: x\nfoo", true},
      {"network rule", "foo\n||ads.example^", true},
      {"element hiding", "foo\nexample.com##.ad", true},
      {"html with rules inside", "<!doctype html><html>||a ##b</html>", false},
      {"upper-case html", "[x]\n<HTML>||a</HTML>", false},
      {"hosts file", "0.0.0.0 ads.example\n127.0.0.1 tracker.example\n", false},
      {"empty", "", false},
      {"plain words", "hello world", false},
      {"bom then header", bom + "[Adblock Plus 2.0]\nfoo", false},
      {"bom then network rule", bom + "[Adblock Plus 2.0]\n||a^", true},
      {"bom then element hiding", bom + "x##y", true},
      // The head is 4,096 characters, not bytes: two-byte letters.
      {"marks within the head", accents_then_marks + "##", true},
      {"marks past the head", accents_then_marks + "é##", false},
      {"html past the head", std::string(4096, '!') + "<html>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_filter_list(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace orvel::filters
