// What a view tells of a committed https page: the server's certificate;
// a page with nothing insecure on it reports no insecure content, and a
// page that asks for http parts never has them fetched in the clear. The
// sites are stand-ins reached through a proxy on 127.0.0.1 whose
// certificate the view accepts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/gtk_fixture.h"
#include "e2e/site_proxy.h"

namespace orvel::testing {
namespace {

using platform::PageCertificate;
using platform::ViewSpec;

constexpr char kSite[] = "secure.test";
constexpr char kOther[] = "parts.test";

class PageCertificateTest : public GtkPlatformTest {
 protected:
  void SetUp() override {
    GtkPlatformTest::SetUp();
    proxy.set(kSite, "/plain", {.body = "<!doctype html><title>an toàn</title><p>x</p>"});
    proxy.set(
        kSite, "/mixed",
        {.body = "<!doctype html><title>lẫn</title>"
                 "<img src='http://parts.test/i.svg'><script src='http://parts.test/s.js'></script>"
                 "<iframe src='http://parts.test/f'></iframe><link rel=stylesheet href='http://parts.test/c.css'>"});
    for (const char* part : {"/i.svg", "/s.js", "/f", "/c.css"}) proxy.set(kOther, part, {.body = "x"});
    ASSERT_TRUE(platform::use_test_site_proxy(
        *platform_, {.proxy_uri = proxy.uri(), .certificate_pem = proxy.certificate_pem(), .hosts = {kSite, kOther}}));
  }

  SiteProxy proxy{{kSite, kOther}};
};

TEST_F(PageCertificateTest, ACommittedHttpsPageHasItsCertificateAndAPlainPageNone) {
  struct Commit {
    std::string url;
    std::optional<PageCertificate> certificate;
  };
  std::vector<Commit> commits;
  int insecure = 0;
  ViewSpec spec{.url = std::string("https://") + kSite + "/plain"};
  spec.hooks.committed = [&](std::string url, std::optional<PageCertificate> certificate) {
    commits.push_back({std::move(url), std::move(certificate)});
  };
  spec.hooks.insecure_content = [&] { ++insecure; };
  platform::WebView& v = view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !commits.empty() && !v.loading(); }));

  // The proxy's certificate, made for the site an hour ago for a day.
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].url, "https://secure.test/plain");
  ASSERT_TRUE(commits[0].certificate);
  const PageCertificate& c = *commits[0].certificate;
  EXPECT_NE(c.subject.find("CN=secure.test"), std::string::npos) << c.subject;
  EXPECT_EQ(c.issuer, c.subject);
  EXPECT_NEAR(c.valid_from, now - 3600, 120);
  EXPECT_NEAR(c.valid_to, now + 24 * 3600, 120);
  EXPECT_EQ(insecure, 0);

  // A plain http page has no certificate at all.
  v.load(std::string("http://") + kSite + "/plain");
  ASSERT_TRUE(run_until([&] { return commits.size() == 2 && !v.loading(); }));
  EXPECT_EQ(commits[1].url, "http://secure.test/plain");
  EXPECT_FALSE(commits[1].certificate);
}

// The engine upgrades an https page's http picture to https and refuses
// its http script, frame and style sheet, rather than loading any in the
// clear, so nothing insecure reaches the page and the browser has nothing
// to report.
TEST_F(PageCertificateTest, AnHttpsPageSHttpPartsNeverTravelInTheClear) {
  int insecure = 0;
  ViewSpec spec{.url = std::string("https://") + kSite + "/mixed"};
  spec.hooks.insecure_content = [&] { ++insecure; };
  platform::WebView& v = view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !v.loading() && !proxy.requests().empty(); }));
  // Give the parts time to be asked for, the way they would be.
  run_until([] { return false; }, std::chrono::seconds(2));
  const std::vector<std::string> asked = proxy.requests();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "secure.test/mixed"), asked.end());
  // The picture came, over https: it was upgraded, not dropped.
  EXPECT_NE(std::find(asked.begin(), asked.end(), "parts.test/i.svg"), asked.end());
  for (const std::string& clear : proxy.plain_requests()) ADD_FAILURE() << "fetched over http: " << clear;
  EXPECT_EQ(insecure, 0);
}

}  // namespace
}  // namespace orvel::testing
