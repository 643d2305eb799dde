/*
 * Sends real requests through HttpClient to local servers, over TLS with a test authority and over
 * plain HTTP, and checks the answer or the error text that comes back. The fixture writes the
 * authority's certificate to a file and options() names it as an extra one, so a test changes only
 * the option it is about. The tests cover trust, error statuses, redirects, body limits, content
 * encodings, time-outs and stopping.
 */
#include "core/net/http_client.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "support/tls_server.h"

namespace orvel::net {
namespace {

using testing::TempDir;
using testing::TestCertificates;
using testing::TestWebServer;

// `data` gzip-compressed.
std::string gzip(const std::string& data) {
  z_stream z{};
  // 31 is the largest window, 15, plus 16, which asks zlib for a gzip header and trailer.
  deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string gz(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(gz.data());
  z.avail_out = static_cast<uInt>(gz.size());
  deflate(&z, Z_FINISH);
  gz.resize(z.total_out);
  deflateEnd(&z);
  return gz;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the folder and the certificates exist; the
  // file must be there before a client made from options() needs it.
  HttpClientTest() { certs.write_ca(dir / "ca.pem"); }

  HttpOptions options() {
    HttpOptions o;
    o.user_agent = "Orvel/test";
    o.timeout = std::chrono::milliseconds(5'000);
    o.extra_ca = dir / "ca.pem";
    return o;
  }

  TempDir dir;
  TestCertificates certs;
  // Holds a pointer to `certs`, which therefore has to be declared first: it is then built earlier
  // and destroyed later.
  TestWebServer tls{&certs};
  TestWebServer plain;
};

TEST_F(HttpClientTest, FetchesOverVerifiedTlsWithItsUserAgent) {
  tls.set("/a", {200, "Content-Type: text/plain\r\n", "hello", false});
  HttpClient client(options());
  auto response = client.get(tls.url("/a"));
  ASSERT_TRUE(response) << response.message();
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "hello");
  EXPECT_EQ(response->content_type, "text/plain");
  EXPECT_EQ(response->final_url, tls.url("/a"));
  ASSERT_EQ(tls.user_agents().size(), 1u);
  EXPECT_EQ(tls.user_agents()[0], "Orvel/test");
}

TEST_F(HttpClientTest, AServerOfAnUnknownAuthorityIsRefused) {
  // A second authority, whose certificate is not in ca.pem, signs for this server.
  TestCertificates other;
  TestWebServer stranger(&other);
  stranger.set("/a", {200, "", "hello", false});
  HttpClient client(options());
  auto response = client.get(stranger.url("/a"));
  ASSERT_FALSE(response);
  EXPECT_NE(response.message().find("certificate"), std::string::npos) << response.message();

  // Without the extra authority the test server is a stranger too.
  HttpOptions system_only = options();
  system_only.extra_ca.reset();
  tls.set("/a", {200, "", "hello", false});
  EXPECT_FALSE(HttpClient(system_only).get(tls.url("/a")));
}

TEST_F(HttpClientTest, ErrorStatusesFailAndSayWhich) {
  tls.set("/gone", {404, "", "nope", false});
  tls.set("/broken", {503, "", "", false});
  HttpClient client(options());
  auto gone = client.get(tls.url("/gone"));
  ASSERT_FALSE(gone);
  // The message is the bare status; the body "nope" does not show up in it.
  EXPECT_EQ(gone.message(), "HTTP 404");
  auto broken = client.get(tls.url("/broken"));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.message(), "HTTP 503");
}

// What a page reads of a failure: the transport's in Vietnamese, an
// error status as it is.
TEST_F(HttpClientTest, FailuresReadInVietnameseWhereTheTransportFailed) {
  TestCertificates other;
  TestWebServer stranger(&other);
  stranger.set("/a", {200, "", "hello", false});
  tls.set("/gone", {404, "", "nope", false});
  HttpClient client(options());

  auto untrusted = client.get(stranger.url("/a"));
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(client.transport_failure(), NetError::Certificate);
  EXPECT_EQ(client.user_text(untrusted.error()), net_error_text(NetError::Certificate));

  auto gone = client.get(tls.url("/gone"));
  ASSERT_FALSE(gone);
  // The same client failed on a certificate just before: each request must clear the transport
  // failure of the last one, or this 404 would be explained as a certificate error.
  EXPECT_EQ(client.transport_failure(), std::nullopt);
  EXPECT_EQ(client.user_text(gone.error()), "HTTP 404");

  // Port 9 of the loopback: nothing listens there.
  auto refused = client.get("https://127.0.0.1:9/");
  ASSERT_FALSE(refused);
  EXPECT_EQ(client.user_text(refused.error()), "máy chủ từ chối kết nối") << refused.message();
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimitOrNotAtAll) {
  // /r0 to /r5 each point to the next and /r6 answers, so starting at /rN takes 6 - N hops.
  for (int i = 0; i < 6; ++i)
    tls.set("/r" + std::to_string(i), {302, "Location: /r" + std::to_string(i + 1) + "\r\n", "", false});
  tls.set("/r6", {200, "", "end", false});

  HttpOptions five = options();
  five.max_redirects = 5;
  EXPECT_FALSE(HttpClient(five).get(tls.url("/r0")));  // six hops
  auto within = HttpClient(five).get(tls.url("/r1"));  // five hops
  ASSERT_TRUE(within) << within.message();
  EXPECT_EQ(within->body, "end");
  EXPECT_EQ(within->final_url, tls.url("/r6"));

  HttpOptions none = options();
  none.follow_redirects = false;
  auto first = HttpClient(none).get(tls.url("/r5"));
  ASSERT_TRUE(first) << first.message();
  // With redirects not followed, the 302 is itself the answer and a success, unlike the 404 and
  // 503 above, and the final address is the one asked for.
  EXPECT_EQ(first->status, 302);
  EXPECT_EQ(first->final_url, tls.url("/r5"));
}

TEST_F(HttpClientTest, HttpsOnlyRefusesPlainAddressesAndRedirectsToThem) {
  plain.set("/list", {200, "", "plain", false});
  tls.set("/down", {301, "Location: " + plain.url("/list") + "\r\n", "", false});

  HttpOptions strict = options();
  strict.https_only = true;
  EXPECT_FALSE(HttpClient(strict).get(plain.url("/list")));
  EXPECT_FALSE(HttpClient(strict).get(tls.url("/down")));
  // Covers both attempts: neither the plain address nor the redirect to it got as far as a
  // request. It has to stand before the lax client below, which does reach this server.
  EXPECT_TRUE(plain.requests().empty());

  auto lax = HttpClient(options()).get(tls.url("/down"));
  ASSERT_TRUE(lax) << lax.message();
  EXPECT_EQ(lax->body, "plain");

  // Even without https_only, a scheme other than HTTP is refused.
  EXPECT_FALSE(HttpClient(options()).get("file:///etc/hostname"));
}

TEST_F(HttpClientTest, ABodyPastTheLimitFailsOrIsCut) {
  tls.set("/big", {200, "", std::string(10'000, 'x'), false});
  tls.set("/fits", {200, "", std::string(100, 'x'), false});

  HttpOptions failing = options();
  failing.max_body = 100;
  HttpClient strict(failing);
  auto big = strict.get(tls.url("/big"));
  ASSERT_FALSE(big);
  // The error names the limit that was passed.
  EXPECT_NE(big.message().find("100"), std::string::npos) << big.message();
  auto fits = strict.get(tls.url("/fits"));
  ASSERT_TRUE(fits) << fits.message();
  // A body of exactly the limit, 100 of 100 bytes, is neither refused nor marked as cut.
  EXPECT_FALSE(fits->truncated);
  EXPECT_EQ(fits->body.size(), 100u);

  // The limit stays at 100; only what happens beyond it changes, from an error to a success
  // holding the first 100 bytes.
  HttpOptions cutting = failing;
  cutting.truncate_body = true;
  auto cut = HttpClient(cutting).get(tls.url("/big"));
  ASSERT_TRUE(cut) << cut.message();
  EXPECT_TRUE(cut->truncated);
  EXPECT_EQ(cut->body, std::string(100, 'x'));
}

TEST_F(HttpClientTest, TheLimitCountsDecodedBytes) {
  // 20,000 bytes of one letter, gzip-compressed to a few dozen bytes.
  const std::string original(20'000, 'a');
  const std::string gz = gzip(original);
  // Makes sure that the compressed size is far below the limit of 10,000 set further down, so that
  // the refusal there can only come from the 20,000 decoded bytes.
  ASSERT_LT(gz.size(), 1'000u);
  tls.set("/gz", {200, "Content-Encoding: gzip\r\n", gz, false});

  HttpOptions o = options();
  auto whole = HttpClient(o).get(tls.url("/gz"));
  ASSERT_TRUE(whole) << whole.message();
  EXPECT_EQ(whole->body, original);

  o.max_body = 10'000;
  EXPECT_FALSE(HttpClient(o).get(tls.url("/gz")));
}

// A body without a length ends where the server closes the connection; one
// closed before its encoded end is cut short, not a whole answer, although
// the transfer ended without an error. The encodings the decoder undoes are
// the ones offered.
TEST_F(HttpClientTest, AnEncodedBodyClosedBeforeItsEndFails) {
  std::string original;
  for (int i = 0; i < 20'000; ++i) original += std::to_string(i * 7919 % 10007) + ",";
  const std::string gz = gzip(original);
  testing::StubHttpServer server;
  // The body is captured by value because the handler runs later, when the argument is gone. No
  // Content-Length is sent, so the client cannot tell from the transfer that something is missing.
  auto closed_after = [](std::string body) {
    return [body](const testing::StubHttpServer::Request&, testing::StubHttpServer::Connection& c) {
      c.send(testing::StubHttpServer::head(200, "Content-Encoding: gzip\r\n") + body);
    };
  };
  server.set("/whole", closed_after(gz));
  server.set("/cut", closed_after(gz.substr(0, gz.size() / 2)));
  // The missing byte belongs to the gzip trailer, so all the text may have been decoded and the
  // answer still has to fail.
  server.set("/last-byte", closed_after(gz.substr(0, gz.size() - 1)));
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());

  HttpClient client(options());
  auto whole = client.get(base + "/whole");
  ASSERT_TRUE(whole) << whole.message();
  EXPECT_EQ(whole->body, original);
  for (const char* path : {"/cut", "/last-byte"}) {
    std::string received;
    // This form of get hands over bytes as they are decoded, so the caller has already seen a part
    // when the failure comes. That part must be a true beginning of the text.
    auto cut = client.get(base + path, [&](const AnswerHead&, std::string_view bytes) {
      received.append(bytes);
      return true;
    });
    ASSERT_FALSE(cut) << path;
    EXPECT_EQ(cut.message(), "nội dung bị cắt ngắn trước khi hết") << path;
    EXPECT_TRUE(original.starts_with(received)) << path;
  }
  const auto asked = server.requests();
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked.front().head.find("Accept-Encoding: gzip, deflate, br"), std::string::npos) << asked.front().head;
}

TEST_F(HttpClientTest, TheTimeOutCoversTheWholeRequest) {
  tls.set("/slow", {200, "", "", true});
  HttpOptions o = options();
  o.timeout = std::chrono::milliseconds(600);
  const auto start = std::chrono::steady_clock::now();
  auto slow = HttpClient(o).get(tls.url("/slow"));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(slow);
  EXPECT_NE(slow.message().find("timed out"), std::string::npos) << slow.message();
  // Far more than the 600 ms asked for, to spare a busy machine; the check is that the request
  // ends on its own.
  EXPECT_LT(took, std::chrono::seconds(10));
}

// Asked to stop, a request that waits on a silent server ends long before
// its own time-out; one asked beforehand never starts.
TEST_F(HttpClientTest, AStopEndsARequestUnderWay) {
  tls.set("/slow", {200, "", "", true});
  std::stop_source source;
  HttpOptions o = options();
  // Three times the 20 s allowed below, so an end in time comes from the stop and not from the
  // time-out.
  o.timeout = std::chrono::milliseconds(60'000);
  o.stop = source.get_token();
  HttpClient client(o);
  // The jthread joins when it is destroyed, and being declared after `source` it goes first, so
  // its reference stays valid.
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  auto slow = client.get(tls.url("/slow"));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(slow);
  EXPECT_EQ(slow.message(), "yêu cầu đã dừng");
  EXPECT_LT(took, std::chrono::seconds(20));

  tls.set("/a", {200, "", "hello", false});
  // The stop token stays stopped for good, so the same client also refuses a path that would
  // answer at once.
  auto after = client.get(tls.url("/a"));
  ASSERT_FALSE(after);
  EXPECT_EQ(after.message(), "yêu cầu đã dừng");
}

}  // namespace
}  // namespace orvel::net
