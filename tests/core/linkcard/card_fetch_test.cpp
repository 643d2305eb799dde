/*
 * Fetches link cards through the real public agent from a stub HTTP server on this machine, with a
 * fake resolver supplying the addresses of test names. A fetch follows page redirects, reads the
 * head of the page and then asks for its picture; the tests check the card as well as which
 * requests, lookups and connections took place. The limits on redirects, page size and total time
 * are tried at their edges.
 */
#include "core/linkcard/card_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/fake_resolver.h"
#include "support/stub_http_server.h"

namespace orvel::linkcard {
namespace {

using testing::FakeResolver;
using testing::StubHttpServer;
using namespace std::chrono_literals;

// Just the PNG signature and 40 filler bytes: enough for a type taken from the leading bytes,
// though it is no complete picture.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x01');
// An SVG can carry script, so it must not be passed on as a card picture, whatever type the server
// declares.
const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>";

// card.test leads to the stub server, whose port is part of each address built by at(). Tests that
// inspect socket_attempts() make their own agent, because the one inside fetch() is gone when it
// returns.
class CardFetchTest : public ::testing::Test {
 protected:
  CardFetchTest() { fake.map("card.test", {"127.0.0.1"}); }

  net::PublicAgent agent() {
    net::PublicAgentConfig config = card_agent_config(fake.public_resolver(true));
    config.proxy_env = net::ProxyEnvironment{};  // whatever this machine's environment says
    return net::make_public_agent(std::move(config));
  }
  std::string at(const std::string& path, const std::string& host = "card.test") {
    return "http://" + host + ":" + std::to_string(server.port()) + path;
  }
  std::optional<LinkCardData> fetch(const std::string& path) {
    auto a = agent();
    return fetch_link_card(a, at(path));
  }
  void page(const std::string& path, const std::string& html, const std::string& type = "text/html; charset=utf-8") {
    server.set(path, 200, "Content-Type: " + type + "\r\n", html);
  }
  // Compares the request target exactly as it came over the wire, so a query or another encoding
  // would not match.
  bool requested(const std::string& path) const {
    for (const auto& r : server.requests())
      if (r.target == path) return true;
    return false;
  }

  FakeResolver fake;
  StubHttpServer server;
};

TEST_F(CardFetchTest, APageGivesItsCardWithThePictureTypedByItsBytes) {
  // The fragment in Location must not end up in the card's address, which is the final page and
  // not /go.
  server.set("/go", 302, "Location: /dir/page#top\r\n", "");
  page("/dir/page", R"(<html><head>
      <meta property="og:title" content=" Tiêu đề &amp; thử ">
      <meta property="og:description" content="Mô   tả">
      <meta property="og:image" content="pic.png">
      <meta property="og:site_name" content="Trang Thử">
      </head><body>x</body></html>)");
  // Served as text/html on purpose: the type in the card has to come from the bytes.
  server.set("/dir/pic.png", 200, "Content-Type: text/html\r\n", kPng);

  const auto card = fetch("/go");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->url, at("/dir/page"));
  EXPECT_EQ(card->title, "Tiêu đề & thử");
  EXPECT_EQ(card->description, "Mô tả");
  EXPECT_EQ(card->site, "Trang Thử");
  EXPECT_EQ(card->image_url, at("/dir/pic.png"));
  ASSERT_TRUE(card->image);
  EXPECT_EQ(card->image->mime, "image/png");
  EXPECT_EQ(std::string(card->image->bytes.begin(), card->image->bytes.end()), kPng);

  // In order: the redirect, the page and the picture. That is why index 0 carries the page's
  // Accept header and index 2 the picture's.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.header("User-Agent"),
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Orvel/" ORVEL_VERSION);
    // No request may carry cookies or tell which page led to it.
    for (const char* name : {"Cookie", "Referer", "Accept-Encoding"}) EXPECT_FALSE(r.has_header(name)) << name;
  }
  EXPECT_EQ(requests[0].header("Accept"), "text/html,application/xhtml+xml,image/*;q=0.8");
  EXPECT_EQ(requests[0].header("Accept-Language"), "vi,en;q=0.8");
  EXPECT_EQ(requests[2].header("Accept"), "image/avif,image/webp,image/png,image/jpeg,image/*;q=0.8");
}

// A failed picture costs only the picture: title and image address stay in the card. The page at
// /p is replaced for each case.
TEST_F(CardFetchTest, APictureThatIsNoPictureLeavesTheCardWithoutOne) {
  const struct {
    const char* name;
    std::string image_path, headers, body;
  } cases[] = {
      {"html called png", "/i1.png", "Content-Type: image/png\r\n", "<html><body>hi</body></html>"},
      {"svg called png", "/i2.png", "Content-Type: image/png\r\n", kSvg},
      {"missing", "/i3.png", "", ""},
      {"redirected", "/i4.png", "Location: /real.png\r\n", kPng},
  };
  // A valid picture waits at the redirect target, so its absence from the card shows that picture
  // redirects are not followed.
  server.set("/real.png", 200, "Content-Type: image/png\r\n", kPng);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // /i3.png is left unregistered, so the server has no picture to give for it.
    if (c.image_path != "/i3.png")
      server.set(c.image_path, c.headers.starts_with("Location") ? 302 : 200, c.headers, c.body);
    page("/p", "<meta property=og:title content=T><meta property=og:image content=" + c.image_path + ">");
    const auto card = fetch("/p");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "T");
    EXPECT_EQ(card->image_url, at(c.image_path));
    EXPECT_FALSE(card->image);
  }
  EXPECT_FALSE(requested("/real.png"));

  // A picture address the policy refuses is not even asked for.
  page("/q", "<meta property=og:image content=/download/pic.png>");
  const auto card = fetch("/q");
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->image);
  EXPECT_FALSE(requested("/download/pic.png"));
}

TEST_F(CardFetchTest, FourRedirectsGiveACardAndAFifthNone) {
  // Builds the chain /r0 to /r5. Starting at /r1 takes four redirects to reach the page, starting
  // at /r0 takes five, one too many.
  for (int i = 0; i < 5; ++i)
    server.set("/r" + std::to_string(i), 301, "Location: /r" + std::to_string(i + 1) + "\r\n", "");
  server.set("/r5", 200, "Content-Type: text/html\r\n", "<title>End</title>");
  const auto four = fetch("/r1");
  ASSERT_TRUE(four);
  EXPECT_EQ(four->title, "End");
  EXPECT_EQ(four->url, at("/r5"));
  EXPECT_FALSE(fetch("/r0"));
}

// The refused targets on the stub server hold pages with titles, so following one of those
// redirects by mistake would produce a card and fail the test.
TEST_F(CardFetchTest, ARedirectToAPrivateOrRefusedAddressGivesNoneWithoutConnecting) {
  // The name looks harmless; only the looked-up address is private, so the check has to be made on
  // the address.
  fake.map("lan.example", {"192.168.1.1"});
  server.set("/to-lan", 302, "Location: http://lan.example/\r\n", "");
  server.set("/to-loopback", 302, "Location: http://127.0.0.1:" + std::to_string(server.port()) + "/p\r\n", "");
  server.set("/to-file", 302, "Location: /files/setup.exe\r\n", "");
  // Raw non-ASCII bytes in Location are refused, although a page is registered under exactly that
  // path.
  server.set("/bad-location", 302, "Location: /caf\xC3\xA9\r\n", "");
  server.set("/no-location", 302, "", "");
  page("/p", "<title>Private</title>");
  page("/files/setup.exe", "<title>Installer</title>");
  page("/caf\xC3\xA9", "<title>Cafe</title>");

  for (const char* path : {"/to-lan", "/to-loopback", "/to-file", "/bad-location", "/no-location"}) {
    auto a = agent();
    EXPECT_FALSE(fetch_link_card(a, at(path))) << path;
    for (const auto& attempt : a.socket_attempts()) EXPECT_EQ(net::to_string(attempt.address), "127.0.0.1") << path;
  }
  EXPECT_FALSE(requested("/p"));
  EXPECT_FALSE(requested("/files/setup.exe"));

  // Refused addresses are refused before any lookup.
  auto a = agent();
  EXPECT_FALSE(fetch_link_card(a, "http://printer.local/"));
  EXPECT_FALSE(fetch_link_card(a, at("/", "localhost")));
  // Both names are refused by their text alone, so the resolver must never have been asked for
  // them.
  for (const std::string& name : fake.asked()) EXPECT_TRUE(name != "printer.local" && name != "localhost") << name;
  EXPECT_TRUE(a.socket_attempts().empty());
}

TEST_F(CardFetchTest, OnlyPagesAndPicturesGiveCards) {
  page("/plain", "<title>Plain</title>", "text/plain");
  // Without a Content-Type the body is not guessed to be HTML, even though it would parse as a
  // page.
  server.set("/untyped", 200, "", "<title>Untyped</title>");
  page("/xhtml", "<title>XHTML</title>", "application/xhtml+xml");
  server.set("/gone", 404, "Content-Type: text/html\r\n", "<title>Gone</title>");
  EXPECT_FALSE(fetch("/plain"));
  EXPECT_FALSE(fetch("/untyped"));
  EXPECT_FALSE(fetch("/gone"));
  const auto xhtml = fetch("/xhtml");
  ASSERT_TRUE(xhtml);
  EXPECT_EQ(xhtml->title, "XHTML");

  // A direct picture is its own card, named by the file as written.
  server.set("/pics/%E1%BA%A2nh%20%C4%91%E1%BA%B9p.png", 200, "Content-Type: image/png\r\n", kPng);
  server.set("/pics/logo.svg", 200, "Content-Type: image/svg+xml\r\n", kSvg);
  server.set("/pics/fake.png", 200, "Content-Type: image/png\r\n", "not a picture");
  fake.map("www.card.test", {"127.0.0.1"});
  auto a = agent();
  // The typed letters are percent-encoded for the request, so the server knows the file under its
  // encoded path only.
  const auto direct = fetch_link_card(a, at("/pics/Ảnh đẹp.png", "www.card.test"));
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->title, "%E1%BA%A2nh%20%C4%91%E1%BA%B9p.png");
  EXPECT_EQ(direct->description, "");
  EXPECT_EQ(direct->site, "card.test");
  EXPECT_EQ(direct->url, at("/pics/%E1%BA%A2nh%20%C4%91%E1%BA%B9p.png", "www.card.test"));
  EXPECT_EQ(direct->image_url, direct->url);
  ASSERT_TRUE(direct->image);
  EXPECT_EQ(direct->image->mime, "image/png");
  EXPECT_FALSE(fetch("/pics/logo.svg"));
  EXPECT_FALSE(fetch("/pics/fake.png"));
}

// The declared character set is ignored. \xD6 and \xF2 begin UTF-8 sequences that the next byte
// does not continue, so each becomes one U+FFFD. The byte after it must survive: here the "t" and
// the "<" of the closing tag.
TEST_F(CardFetchTest, AnyCharacterSetIsReadAsUtf8) {
  page("/vi", "<title>Vi\xD6t Nam \xF2</title>", "text/html; charset=windows-1258");
  const auto card = fetch("/vi");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, "Vi\uFFFDt Nam \uFFFD");
}

TEST_F(CardFetchTest, AHugePageIsReadOnlyToTheLimitAndItsConnectionDropped) {
  // Written by the handler on the server's side and read by the test while the transfer may still
  // run, hence atomic.
  std::atomic<uint64_t> sent{0};
  std::atomic<bool> dropped{false};
  server.set("/huge", [&](const StubHttpServer::Request&, StubHttpServer::Connection& c) {
    c.send(StubHttpServer::head(200, "Content-Type: text/html\r\nContent-Length: 100000000\r\n"));
    const std::string start = "<html><head><meta property=og:title content=Big>";
    const std::string late = "<meta property=og:description content=Late>";
    const std::string filler(64 * 1024, ' ');
    c.send(start);
    sent += start.size();
    while (sent < 100'000'000 && !server.stopping()) {
      // After ten fillers of 65,536 bytes about 655,400 bytes are sent, which is past the 524,288
      // that are read. The head is never closed, so only the size limit can keep this description
      // out of the card.
      const std::string& chunk = sent > 600'000 && sent < 700'000 ? late : filler;
      if (!c.send(chunk)) break;
      sent += chunk.size();
    }
    // Stays false if the handler ends while the client is still connected.
    dropped = !c.ok();
  });
  const auto begin = std::chrono::steady_clock::now();
  const auto card = fetch("/huge");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, "Big");
  EXPECT_EQ(card->description, "");  // beyond the first 524,288 bytes
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
  // The server notices the closed connection only when a later send fails, so it gets up to 100 *
  // 50 ms = 5 s.
  for (int i = 0; i < 100 && !dropped; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(dropped);
  // Far below the announced 100,000,000 bytes, yet with room for what socket buffers take in after
  // reading has stopped.
  EXPECT_LT(sent.load(), 20'000'000u);
}

TEST_F(CardFetchTest, ASlowPageGivesNoCardOnceSixSecondsHavePassedLookupIncluded) {
  server.set("/slow", [&](const StubHttpServer::Request&, StubHttpServer::Connection& c) {
    c.send(StubHttpServer::head(200, "Content-Type: text/html\r\nContent-Length: 1000\r\n"));
    for (int tick = 0; c.ok() && !server.stopping(); ++tick) {
      // One byte about every 20 * 50 ms = 1 s keeps the connection active, so an idle timeout
      // would not end it; a limit on the whole fetch has to.
      if (tick % 20 == 0) c.send("<");
      std::this_thread::sleep_for(50ms);
    }
  });
  fake.set_delay(1s);  // each of the two lookups of the request
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(fetch("/slow"));
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(took, 5800ms);
  // The two lookups take 2 s. If they were not counted, the fetch would end after about 8 s and
  // miss this bound.
  EXPECT_LT(took, 7500ms);
}

}  // namespace
}  // namespace orvel::linkcard
