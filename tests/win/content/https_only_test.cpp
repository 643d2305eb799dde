#include "win/content/https_only.h"

#include <gtest/gtest.h>

#include "win/content/content_fixture.h"

namespace orvel::win::testing {
namespace {

class HttpsOnlyTest : public ContentTest {
 protected:
  ContentView view = make({.url = "https://a.vn/", .view_id = 3});
  platform::HeadlessView& engine() const { return page(view); }
  // The load starting and ending as the poll reads it.
  std::vector<std::string> load(const std::string& url) {
    engine().set_state(url, true, false, false);
    (void)poll();
    engine().set_state(url, false, false, false);
    return poll();
  }
};

TEST_F(HttpsOnlyTest, PlainLoadsOfPublicSitesAreAskedForSecureAndCounted) {
  (void)load("https://a.vn/");
  EXPECT_TRUE(engine().load_insecure("http://b.example/x?y=1"));
  EXPECT_EQ(events.take(), std::vector<std::string>{"HttpsUpgrade 3 https://b.example/x?y=1"});
  EXPECT_EQ(registry->https_upgrades, 1u);
  EXPECT_TRUE(registry->counters_changed);

  // The own machine, a host let through, the switch off: the load goes on.
  registry->shared.http_fallback_hosts.insert("plain.example");
  for (const char* url :
       {"http://127.0.0.1:8000/", "http://localhost/", "http://nas.local/", "http://router/", "http://plain.example/"})
    EXPECT_FALSE(engine().load_insecure(url)) << url;
  registry->shared.https_only = false;
  EXPECT_FALSE(engine().load_insecure("http://c.example/"));
  EXPECT_EQ(events.take(), std::vector<std::string>{});
  EXPECT_EQ(registry->https_upgrades, 1u);
}

// A secure load that fails hands the tab its plain address once the load
// has ended: after the start that clears the tab's mark. A certificate it
// failed on is the site's lack of https, not a danger met.
TEST_F(HttpsOnlyTest, AFailedSecureLoadOffersThePlainAddressAfterItsEnd) {
  const struct {
    const char* name;
    void (*fail)(platform::HeadlessView&);
  } cases[] = {
      {"no connection",
       [](platform::HeadlessView& v) { (void)v.fail_load("https://b.example/", net::NetError::Refused); }},
      {"certificate",
       [](platform::HeadlessView& v) {
         v.cert_error("https://b.example/", platform::CertProblem::BadIdentity);
         (void)v.fail_load("https://b.example/", net::NetError::Certificate);
       }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(engine().load_insecure("http://b.example/")) << c.name;
    (void)events.take();
    engine().set_state("https://b.example/", true, false, false);
    (void)poll();
    c.fail(engine());
    engine().set_state("https://b.example/", false, false, false);
    const std::vector<std::string> ended = poll();
    ASSERT_FALSE(ended.empty()) << c.name;
    EXPECT_EQ(ended.back(), "HttpsBlocked 3 http://b.example/") << c.name;
    for (const std::string& e : ended) EXPECT_FALSE(e.starts_with("CertError")) << c.name << ": " << e;
    // Told once.
    for (const std::string& e : load("https://b.example/")) EXPECT_FALSE(e.starts_with("HttpsBlocked")) << c.name;
  }
}

TEST_F(HttpsOnlyTest, AnAddressAskedForAgainIsUpgradedAgainWhateverBecameOfTheLastUpgrade) {
  // Typed, then stopped before the secure load ended: typed again, it is
  // upgraded again, not taken for a site sending it back to http.
  ASSERT_TRUE(engine().load_insecure("http://b.example/", true));
  EXPECT_TRUE(engine().load_insecure("http://b.example/", true));
  EXPECT_EQ(events.take(),
            (std::vector<std::string>{"HttpsUpgrade 3 https://b.example/", "HttpsUpgrade 3 https://b.example/"}));
  for (const std::string& e : load("https://b.example/")) EXPECT_FALSE(e.starts_with("HttpsBlocked")) << e;
}

TEST_F(HttpsOnlyTest, ASiteSendingItsSecureAddressBackToHttpIsNotUpgradedAgain) {
  ASSERT_TRUE(engine().load_insecure("http://b.example/"));
  // The secure answer redirects to the plain address: dropped, not asked again.
  EXPECT_TRUE(engine().load_insecure("http://b.example/"));
  EXPECT_EQ(events.take(), std::vector<std::string>{"HttpsUpgrade 3 https://b.example/"});
  EXPECT_EQ(registry->https_upgrades, 1u);
  const std::vector<std::string> ended = load("https://b.example/");
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back(), "HttpsBlocked 3 http://b.example/");

  // A failure of another site's load, or one after a document committed,
  // is no failed upgrade.
  ASSERT_TRUE(engine().load_insecure("http://c.example/"));
  engine().commit("https://c.example/");
  (void)engine().fail_load("https://c.example/", net::NetError::Refused);
  ASSERT_TRUE(engine().load_insecure("http://d.example/"));
  (void)engine().fail_load("https://e.example/", net::NetError::Refused);
  for (const std::string& e : load("https://e.example/")) EXPECT_FALSE(e.starts_with("HttpsBlocked")) << e;
}

}  // namespace
}  // namespace orvel::win::testing
