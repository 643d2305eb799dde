/*
 * Checks how the store address is built and how a download job ends, either in package bytes or in
 * one error text. The address tests need no network. The StoreService tests run store_download
 * against a local TLS server: each sets an answer for the exact request target, runs a job that
 * trusts the test's own authority, then looks at the result and at the requests the server
 * recorded. The job and the expected target have to agree on the id and the engine version, or the
 * server has no answer for the request.
 */
#include "core/extensions/store_download.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "support/temp_dir.h"
#include "support/tls_server.h"

namespace orvel::extensions {
namespace {

using testing::TempDir;
using testing::TestCertificates;
using testing::TestWebServer;

// Ids are 32 letters from a to p, which is why a "q" is enough to make one invalid further down.
const std::string kId = "abcdefghijklmnopabcdefghijklmnop";

TEST(StoreRequest, TheEngineVersionIsSentWhenItsFirstPartIsA32BitNumber) {
  struct Case {
    std::string engine;
    std::string sent;
  };
  const Case cases[] = {
      {"20621.1.15", "20621.1.15"},
      {"", "131.0.0.0"},
      {"v2.1", "131.0.0.0"},
      {"2.4.x", "2.4.x"},  // only the first part is looked at
      {"612", "612"},
      {"+612.1", "+612.1"},
      {"+.1", "131.0.0.0"},
      {".1", "131.0.0.0"},
      {"4294967295.0", "4294967295.0"},
      {"4294967296.0", "131.0.0.0"},  // ten digits past 32 bits
      {"9999999999", "131.0.0.0"},
      {"-1.0", "131.0.0.0"},
      {"1 2.0", "131.0.0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(store_prodversion(c.engine), c.sent) << c.engine;
}

// The value of x is itself a small query, so its own "=" and "&" travel as %3D and %26. Left bare,
// they would split into parameters of the outer address.
TEST(StoreRequest, TheUpdateAddressAsksForTheIdOnDemand) {
  EXPECT_EQ(store_update_url("https://clients2.google.com", kId, "20621.1.15"),
            "https://clients2.google.com/service/update2/crx?response=redirect&acceptformat=crx2,crx3"
            "&prodversion=20621.1.15&x=id%3D" +
                kId + "%26installsource%3Dondemand%26uc");
}

// The worker against an update service on 127.0.0.1 with a certificate
// authority of the test's own.
class StoreService : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared before the server, which is given a pointer to it: members are built in this order
  // and destroyed in reverse.
  TestCertificates certs;
  TestWebServer server{&certs};

  // The authority's file has to exist before a job runs, since each job names it in extra_ca.
  StoreService() { certs.write_ca(dir / "ca.pem"); }

  StoreDownloadJob job(std::string id = kId) const {
    StoreDownloadJob j{.id = std::move(id), .engine_version = "", .profile = "p1"};
    j.service = server.url("");
    j.extra_ca = dir / "ca.pem";
    return j;
  }
  // The request target the worker sends for `id` with no engine version.
  static std::string target(const std::string& id = kId) {
    return "/service/update2/crx?response=redirect&acceptformat=crx2,crx3&prodversion=131.0.0.0&x=id%3D" + id +
           "%26installsource%3Dondemand%26uc";
  }
  std::string error_of(const StoreDownloadJob& j) const {
    const StoreResult result = store_download(j);
    if (const auto* text = std::get_if<std::string>(&result)) return *text;
    // ASSERT macros need a void function, so an unexpected package is recorded as a failure and an
    // empty text goes back.
    ADD_FAILURE() << "a package came back";
    return {};
  }
};

TEST_F(StoreService, ARedirectToThePackageGivesItsBytes) {
  // The length is given because the header holds zero bytes; without it the string would end after
  // the \x03.
  const std::string crx = std::string("Cr24\x03\x00\x00\x00", 8) + "the rest of the package";
  server.set(target(), {302, "Location: /packages/" + kId + ".crx\r\n", "<a href=...>moved</a>", false});
  server.set("/packages/" + kId + ".crx", {200, "Content-Type: application/x-chrome-extension\r\n", crx, false});

  const StoreResult result = store_download(job());

  // The streamed text is only evaluated when the check fails. With a package in the result,
  // std::get would throw.
  ASSERT_TRUE(std::holds_alternative<PackageBytes>(result)) << std::get<std::string>(result);
  EXPECT_EQ(std::get<PackageBytes>(result), PackageBytes(crx.begin(), crx.end()));
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "GET " + target() + " HTTP/1.1");
  EXPECT_EQ(requests[1], "GET /packages/" + kId + ".crx HTTP/1.1");
  for (const std::string& agent : server.user_agents())
    EXPECT_EQ(agent, "Mozilla/5.0 (X11; Linux x86_64) Orvel/" ORVEL_VERSION);
}

TEST_F(StoreService, EveryFailureIsOneTextWithItsCause) {
  // This server has no certificates and so speaks plain HTTP. It would serve a body with the right
  // first bytes, so only a refused redirect leaves its request list empty at the end.
  TestWebServer plain;
  plain.set("/p.crx", {200, "", "Cr24 over plain http", false});
  struct Case {
    std::string name;
    TestWebServer::Answer answer;
    std::string text;  // the whole text, or its start when the client's own wording follows
    bool whole;
  };
  TestWebServer::Answer too_big{200, "", "Cr24", false};
  // The four bytes of "Cr24" count too, so the filler brings the body to exactly one byte over the
  // limit.
  too_big.filler = kMaxStorePackageBytes + 1 - 4;
  const Case cases[] = {
      {"not found", {404, "", "no such item", false}, "Chrome Web Store không có tiện ích này", true},
      {"server error", {500, "", "oops", false}, "không tải được từ Chrome Web Store: HTTP 500", true},
      {"empty body",
       {200, "", "", false},
       "Chrome Web Store không cung cấp tiện ích này cho phiên bản trình duyệt hiện tại (hoặc tiện ích đã bị gỡ)",
       true},
      {"html page",
       {200, "Content-Type: text/html\r\n", "<!DOCTYPE html><html>Cr24</html>", false},
       "Chrome Web Store trả về dữ liệu không phải gói tiện ích",
       true},
      {"three bytes", {200, "", "Cr2", false}, "Chrome Web Store trả về dữ liệu không phải gói tiện ích", true},
      {"150 MiB and a byte", too_big, "tải gói tiện ích bị gián đoạn: nội dung lớn hơn 157286400 byte", true},
      {"redirect to http",
       {302, "Location: " + plain.url("/p.crx") + "\r\n", "", false},
       "không tải được từ Chrome Web Store: ",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.set(target(), c.answer);
    const std::string text = error_of(job());
    if (c.whole)
      EXPECT_EQ(text, c.text);
    else
      EXPECT_TRUE(text.starts_with(c.text) && text.size() > c.text.size()) << text;
  }
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(StoreService, AnInvalidIdOrAnUntrustedServiceFailsWithoutAPackage) {
  server.set(target(), {200, "", "Cr24", false});
  // Still 32 characters, but ending in a letter outside a to p. The id is refused before any
  // request goes out.
  EXPECT_EQ(error_of(job(kId.substr(1) + "q")), "mã tiện ích không hợp lệ");
  EXPECT_TRUE(server.requests().empty());

  StoreDownloadJob untrusted = job();
  // Without the extra authority nothing vouches for the server's certificate, so the connection
  // fails although an answer is waiting.
  untrusted.extra_ca.reset();
  const std::string text = error_of(untrusted);
  EXPECT_TRUE(text.starts_with("không tải được từ Chrome Web Store: ")) << text;
}

}  // namespace
}  // namespace orvel::extensions
