#include "core/news/news_fetch.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/fake_resolver.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

namespace orvel::news {
namespace {

using orvel::testing::FakeResolver;
using orvel::testing::StubHttpServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string rss(const std::string& items, const std::string& prolog = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog + "<rss version=\"2.0\"><channel>" + items +
         "</channel></rss>";
}

// An empty date still writes a pubDate element, which the parser treats as undated.
std::string rss_item(const std::string& title, const std::string& link, const std::string& date = "") {
  return fmt::format("<item><title>{}</title><link>{}</link><pubDate>{}</pubDate></item>", title, link, date);
}

std::vector<std::string> titles(const std::vector<NewsItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.title);
  return out;
}

// Whether anything opened a file while it was watched.
class OpenWatch {
 public:
  // fd_ is declared before watch_ and so is set first, which the second initialiser needs. Without
  // IN_NONBLOCK, opened() would hang whenever there is no event to read.
  explicit OpenWatch(const std::filesystem::path& file)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch_(inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_ACCESS)) {}
  // Closing the inotify descriptor also removes its watch.
  ~OpenWatch() { ::close(fd_); }
  // Has to be checked before opened() is trusted: with a failed watch, opened() would report false
  // whatever happened to the file.
  bool watching() const { return fd_ >= 0 && watch_ >= 0; }
  // With nothing queued the read fails at once and gives -1, hence false. A read takes events off
  // the queue, so ask once per watch. The buffer is aligned because the kernel fills it with
  // inotify_event records.
  bool opened() const {
    alignas(inotify_event) char buffer[4096];
    return ::read(fd_, buffer, sizeof buffer) > 0;
  }

 private:
  int fd_;
  int watch_;
};

// Five feeds, each on a host of its own that leads to the test server.
class NewsFetch : public ::testing::Test {
 protected:
  // Runs after all members are built, so the server's port is already known when the addresses are
  // put together.
  NewsFetch() {
    for (int i = 1; i <= 5; ++i) {
      const std::string host = fmt::format("feed{}.test", i);
      fake.map(host, {"127.0.0.1"});
      ids.push_back(fmt::format("f{}", i));
      names.push_back(fmt::format("Nguồn {}", i));
      urls.push_back(at(host, fmt::format("/rss/{}.rss", i)));
    }
    // A private address that no feed in the table uses; the tests for refused hosts name it
    // themselves.
    fake.map("lan.test", {"192.168.1.20"});
    for (size_t i = 0; i < ids.size(); ++i) table.push_back({ids[i], names[i], urls[i]});
  }

  // The port is part of every address because the test server does not listen on the standard one.
  std::string at(const std::string& host, const std::string& path) const {
    return fmt::format("http://{}:{}{}", host, server.port(), path);
  }
  // Sets the answer for feed n, counted from 1 to match the paths given in the constructor.
  void feed(int n, const std::string& body, const std::string& headers = "Content-Type: application/rss+xml\r\n") {
    server.set(fmt::format("/rss/{}.rss", n), 200, headers, body);
  }
  net::PublicAgent agent() { return http_agent(kFeedTimeout, fake.public_resolver(true)); }
  // Makes a new agent for each call, so two collections in one test share no agent.
  std::vector<NewsItem> collect(const std::vector<std::string>& selected) {
    auto a = agent();
    return collect_news(a, selected, table);
  }
  // n counts from 1 and the table from 0, hence the subtraction; n has to be 1 to 5.
  std::vector<NewsItem> fetch_one(int n) {
    auto a = agent();
    return parse_next_feed(a, table[static_cast<size_t>(n - 1)]);
  }
  // Compares the whole request target, so the path must match exactly, with its leading slash.
  bool requested(const std::string& target) const {
    for (const auto& r : server.requests())
      if (r.target == target) return true;
    return false;
  }

  // Proxies of this machine's environment stay out of it.
  orvel::testing::ScopedEnv no_proxy{"no_proxy", "*"};
  FakeResolver fake;
  StubHttpServer server;
  std::vector<std::string> ids, names, urls;
  std::vector<NewsSource> table;
};

TEST_F(NewsFetch, FeedsAreMergedInTurnsNewestFirstEachLinkOnce) {
  // Each feed gets four items, and feed 2 a fifth. Of these 21 one is a repeat, so 20 remain,
  // below the merge limit of 24.
  for (int f = 1; f <= 5; ++f) {
    std::string items;
    // Written oldest first; the undated one last whatever its place.
    items += rss_item(fmt::format("{}-undated", f), fmt::format("https://s{}.vn/u", f));
    for (int day = 1; day <= 3; ++day)
      items += rss_item(fmt::format("{}-{}", f, day), fmt::format("https://s{}.vn/{}", f, day),
                        fmt::format("Mon, 0{} Jan 2024 08:00:00 +0700", day));
    // Dated 5 January, this sorts to the top of feed 2 and is met in the first round, just after
    // 1-3 with the same link. It is passed over and uses up feed 2's turn, so 2-3 appears only in
    // the second round and 2-undated comes last of all.
    if (f == 2) items += rss_item("2-repeat", "https://s1.vn/3", "Fri, 05 Jan 2024 08:00:00 +0700");
    feed(f, rss(items));
  }

  // Chosen in reverse on purpose: the result still starts with feed 1, so the table and not the
  // selection sets the order.
  const auto news = collect({"f5", "f4", "f3", "f2", "f1"});
  // Feed 2's newest article repeats the link of feed 1's, met first.
  EXPECT_THAT(titles(news), ElementsAre("1-3", "3-3", "4-3", "5-3",                                 //
                                        "1-2", "2-3", "3-2", "4-2", "5-2",                          //
                                        "1-1", "2-2", "3-1", "4-1", "5-1",                          //
                                        "1-undated", "2-1", "3-undated", "4-undated", "5-undated",  //
                                        "2-undated"));
  EXPECT_EQ(news[0].source, "Nguồn 1");
  EXPECT_EQ(news[0].published, 1'704'243'600'000);  // 2024-01-03 01:00 UTC

  const auto requests = server.requests();
  // One request for each feed: nothing is fetched twice.
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& r : requests)
    EXPECT_EQ(r.header("User-Agent"), "Mozilla/5.0 (X11; Linux x86_64) Orvel/" ORVEL_VERSION);
}

TEST_F(NewsFetch, OnlyTheChosenFeedsAreFetched) {
  for (int f = 1; f <= 5; ++f) feed(f, rss(rss_item(fmt::format("t{}", f), fmt::format("https://s{}.vn/", f))));
  // An id that is not in the table, here bbc, is ignored and does not spoil the rest.
  EXPECT_THAT(titles(collect({"f4", "bbc", "f2"})), ElementsAre("t2", "t4"));
  EXPECT_THAT(titles(collect({})), IsEmpty());
  const auto requests = server.requests();
  // Counts both calls above, so it also shows that the empty selection sent nothing.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/rss/2.rss");
  EXPECT_EQ(requests[1].target, "/rss/4.rss");
}

TEST_F(NewsFetch, ABodyPastFourMebibytesGivesNothing) {
  const std::string doc = rss(rss_item("T", "https://a.vn/"));
  // Exactly kMaxFeedBytes long; feed 2 adds one space. Both hold the same item, so a difference in
  // the result can come only from the length.
  const std::string whole = doc + std::string(kMaxFeedBytes - doc.size(), ' ');
  feed(1, whole);
  feed(2, whole + ' ');
  EXPECT_THAT(titles(fetch_one(1)), ElementsAre("T"));
  EXPECT_THAT(fetch_one(2), IsEmpty());
}

TEST_F(NewsFetch, RefusedOrFailedFeedsGiveNothing) {
  const std::string good = rss(rss_item("T", "https://a.vn/"));
  server.set("/good.rss", 200, "", good);
  // Hop i leads to hop i+1, and hop 6 holds the feed. Starting at hop 1 takes five redirects and
  // is accepted; starting at hop 0 takes six and is not.
  for (int i = 0; i < 6; ++i) server.set(fmt::format("/hop{}", i), 302, fmt::format("Location: /hop{}\r\n", i + 1), "");
  server.set("/hop6", 200, "", good);
  server.set("/to-lan", 301, "Location: " + at("lan.test", "/good.rss") + "\r\n", "");
  // This and the error answers below carry a readable feed as their body, so an empty result shows
  // that the status was respected and not merely that there was nothing to parse.
  server.set("/no-location", 302, "", good);
  server.set("/missing", 404, "", good);
  server.set("/broken", 500, "", good);
  server.set("/latin1", 200, "", rss(rss_item("Gi\xE1", "https://a.vn/")));

  const struct {
    const char* name;
    std::string url;
    bool items;
  } cases[] = {
      {"five redirects", at("feed1.test", "/hop1"), true},
      {"six redirects", at("feed1.test", "/hop0"), false},
      {"private host", at("lan.test", "/good.rss"), false},
      {"redirect to a private host", at("feed1.test", "/to-lan"), false},
      {"redirect without a target", at("feed1.test", "/no-location"), false},
      {"not found", at("feed1.test", "/missing"), false},
      {"server error", at("feed1.test", "/broken"), false},
      {"not UTF-8", at("feed1.test", "/latin1"), false},
      {"unknown host", at("nowhere.test", "/good.rss"), false},
  };
  for (const auto& c : cases) {
    // A new agent for each case, so the attempts checked below are read from the one that fetched
    // it.
    auto a = agent();
    const auto items = parse_next_feed(a, NewsSource{"x", "X", c.url});
    EXPECT_EQ(items.size(), c.items ? 1u : 0u) << c.name;
    // Nothing of the private host is ever connected to.
    for (const auto& attempt : a.socket_attempts()) EXPECT_TRUE(attempt.allowed) << c.name;
  }
}

TEST_F(NewsFetch, AFeedDeclaringEntitiesExpandsNoneAndReadsNothing) {
  orvel::testing::TempDir dir;
  const auto secret = dir / "secret.txt";
  // The temporary stream closes at the end of the statement, so the file is complete and its own
  // opening is over before any watch begins. Its content is a valid item, which would be easy to
  // spot if it were drawn in.
  std::ofstream(secret) << "<item><title>Bí mật</title><link>https://a.vn/</link></item>";
  const std::string file_url = "file://" + secret.string();
  const std::string network_url = at("feed1.test", "/outside.dtd");
  server.set("/outside.dtd", 200, "", "<!ENTITY x \"y\">");

  // In the entity bomb, a stands for 8 letters and each of the eight later levels multiplies by 8,
  // so x is 8^9 = 2^27 letters. The title's four references would make 2^29 bytes, 512 MiB.
  const struct {
    const char* name;
    std::string prolog;
    std::string title;
  } cases[] = {
      {"file entity", "<!DOCTYPE rss [<!ENTITY x SYSTEM \"" + file_url + "\">]>", "A &x;"},
      {"network entity", "<!DOCTYPE rss [<!ENTITY x SYSTEM \"" + network_url + "\">]>", "A &x;"},
      {"file parameter entity", "<!DOCTYPE rss [<!ENTITY % p SYSTEM \"" + file_url + "\"> %p;]>", "A"},
      {"entity bomb",
       R"(<!DOCTYPE rss [<!ENTITY a "&#x41;&#x41;&#x41;&#x41;&#x41;&#x41;&#x41;&#x41;">
          <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">
          <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;">
          <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;">
          <!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;"><!ENTITY x "&h;&h;&h;&h;&h;&h;&h;&h;">]>)",
       "&x;&x;&x;&x;"},
      {"file document type", "<!DOCTYPE rss SYSTEM \"" + file_url + "\">", "A"},
  };
  for (const auto& c : cases) {
    // A new watch for each case, so an event can be blamed on the case that caused it.
    OpenWatch watch(secret);
    ASSERT_TRUE(watch.watching());
    feed(1, rss(rss_item(c.title, "https://a.vn/"), c.prolog));
    const auto started = std::chrono::steady_clock::now();
    // The item is read as written, its entities left as they are.
    EXPECT_THAT(titles(fetch_one(1)), ElementsAre(c.title)) << c.name;
    // Expanding the bomb would take far more time and memory than reading the item, so the time
    // limit backs up the check of the title.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.name;
    EXPECT_FALSE(watch.opened()) << c.name;
  }
  // Asked once after the loop: the server keeps its requests, so this covers all the cases.
  EXPECT_FALSE(requested("/outside.dtd"));
}

}  // namespace
}  // namespace orvel::news
