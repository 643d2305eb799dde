/*
 * Drives PublicAgent, an HTTP client meant to reach only public addresses, against a fake resolver
 * and a local stub server. The resolver decides what a name means, the agent records each
 * connection it tries in socket_attempts, and the server records what arrived. Tests compare these
 * records to show that an address was checked before it was used, not merely that a request
 * failed. Since the stub server is on loopback, tests that reach it directly must switch loopback
 * on.
 */
#include "core/net/public_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_resolver.h"
#include "support/stub_http_server.h"

namespace orvel::net {
namespace {

using testing::FakeResolver;
using testing::StubHttpServer;
using namespace std::chrono_literals;

class PublicAgentTest : public ::testing::Test {
 protected:
  PublicAgentConfig config(bool loopback) {
    PublicAgentConfig c;
    c.user_agent = "Orvel/test";
    c.timeout = 3s;
    c.proxy_env = ProxyEnvironment{};  // whatever this machine's environment says
    c.resolver = fake.public_resolver(loopback);
    return c;
  }
  // Builds an address with the stub server's port, so a connection that wrongly reached loopback
  // would appear in server.requests().
  std::string at(const std::string& host, const std::string& path) {
    return "http://" + host + ":" + std::to_string(server.port()) + path;
  }

  FakeResolver fake;
  StubHttpServer server;
};

TEST_F(PublicAgentTest, ANameWithAnyNonPublicAnswerFailsLikeAnUnknownOneAndConnectsNothing) {
  const std::vector<std::vector<std::string>> answers = {
      {"10.0.0.1"},
      {"172.16.0.1"},
      {"192.168.1.1"},
      {"169.254.169.254"},
      {"0.0.0.0"},
      {"224.0.0.1"},
      {"fd00::1"},
      {"fe80::1"},
      {"::ffff:10.0.0.1"},
      {"64:ff9b::a00:1"},
      {"127.0.0.1"},
      {"::1"},
      {"100.64.1.1"},
      {"93.184.216.34", "10.0.0.1"},
      {"10.0.0.1", "93.184.216.34"},
      {"2606:4700::1111", "fd00::1"},
  };
  // Taken before the name is mapped, so this is the message for a name that does not exist. The
  // refusals below must give the same text and so reveal nothing about private names.
  const std::string unknown = PublicAgent(config(false)).get("http://nowhere.example/").message();
  EXPECT_EQ(unknown, unknown_host_message("nowhere.example"));
  for (const auto& addresses : answers) {
    SCOPED_TRACE(addresses.front() + (addresses.size() > 1 ? " + " + addresses.back() : ""));
    fake.map("nowhere.example", addresses);
    PublicAgent agent(config(false));
    auto response = agent.get(at("nowhere.example", "/"));
    ASSERT_FALSE(response);
    EXPECT_EQ(response.message(), unknown);
    EXPECT_TRUE(agent.socket_attempts().empty());
    EXPECT_FALSE(resolves_to_public_addresses("http://nowhere.example/", fake.public_resolver(false)));
  }
  // The test switch lets loopback through, and nothing else.
  for (const auto& addresses : std::vector<std::vector<std::string>>{{"127.0.0.1", "10.0.0.1"}, {"::ffff:127.0.0.1"}}) {
    fake.map("nowhere.example", addresses);
    PublicAgent agent(config(true));
    EXPECT_EQ(agent.get(at("nowhere.example", "/")).message(), unknown) << addresses.front();
    EXPECT_TRUE(agent.socket_attempts().empty());
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PublicAgentTest, AnAcceptedNameIsPinnedToItsCheckedAddressAndSendsNothingOfTheBrowser) {
  fake.map("card.test", {"127.0.0.1"});
  server.set("/a", 200, "Content-Type: text/plain\r\nSet-Cookie: id=1\r\n", "hello");
  server.set("/r", 302, "Location: /a\r\n", "moved");
  PublicAgent agent(config(true));

  auto first = agent.get(at("card.test", "/a#part"));
  ASSERT_TRUE(first) << first.message();
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->body, "hello");
  // The fragment is dropped from the reported URL, as it is not part of what is sent.
  EXPECT_EQ(first->url, at("card.test", "/a"));
  EXPECT_EQ(first->header("content-type"), "text/plain");

  // The redirect is answered, not followed; and the cookie is not kept.
  auto moved = agent.get(at("card.test", "/r"));
  ASSERT_TRUE(moved) << moved.message();
  // A redirect counts as a successful response, and the caller has to read the location header and
  // decide. Another request would need its own check of the new host.
  EXPECT_EQ(moved->status, 302);
  EXPECT_EQ(moved->header("location"), "/a");
  ASSERT_TRUE(agent.get(at("card.test", "/a")));

  const auto requests = server.requests();
  // The three calls give exactly /a, /r and /a. A followed redirect would add a fourth request.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) {
    // The Host header carries the name although the connection goes to the checked address, so
    // virtual hosts still work.
    EXPECT_EQ(r.header("Host"), "card.test:" + std::to_string(server.port()));
    EXPECT_EQ(r.header("User-Agent"), "Orvel/test");
    // The third request comes after /a has set a cookie twice over, so a Cookie header here would
    // mean that state was kept between requests.
    for (const char* name : {"Cookie", "Referer", "Accept-Encoding"}) EXPECT_FALSE(r.has_header(name)) << name;
  }
  EXPECT_EQ(requests[1].line, "GET /r HTTP/1.1");
  for (const SocketAttempt& a : agent.socket_attempts()) {
    EXPECT_EQ(to_string(a.address), "127.0.0.1");
    EXPECT_EQ(a.port, server.port());
    EXPECT_TRUE(a.allowed);
  }
}

TEST_F(PublicAgentTest, TheTransferConnectsOnlyWhereTheCheckedLookupSaid) {
  // The HTTP library would take "localhost" for 127.0.0.1 on its own, where
  // the test server listens; the checked lookup says 127.0.0.2.
  fake.map("localhost", {"127.0.0.2"});
  server.set("/", 200, "", "ok");
  PublicAgent agent(config(true));
  EXPECT_FALSE(agent.get(at("localhost", "/")));
  // Makes sure an attempt was recorded; otherwise the loop below would pass without checking
  // anything.
  ASSERT_FALSE(agent.socket_attempts().empty());
  for (const SocketAttempt& a : agent.socket_attempts()) {
    EXPECT_EQ(to_string(a.address), "127.0.0.2");
    EXPECT_TRUE(a.allowed);
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PublicAgentTest, ANameThatRebindsToAPrivateAddressIsNeverConnectedToIt) {
  fake.map_in_turn("rebind.test", {{"127.0.0.1"}, {"10.0.0.1"}});
  server.set("/", 200, "", "ok");
  PublicAgent agent(config(true));
  ASSERT_TRUE(agent.get(at("rebind.test", "/")));
  // The second request to the same name must use the new answer and fail, even though the first
  // one succeeded.
  auto second = agent.get(at("rebind.test", "/"));
  ASSERT_FALSE(second);
  EXPECT_EQ(second.message(), unknown_host_message("rebind.test"));
  ASSERT_FALSE(agent.socket_attempts().empty());
  for (const SocketAttempt& a : agent.socket_attempts()) EXPECT_EQ(to_string(a.address), "127.0.0.1");
}

TEST_F(PublicAgentTest, OnlyTheProxyIsConnectedUncheckedAndNoProxyHostsAreCheckedAsDirect) {
  fake.map("lan.test", {"10.0.0.1"});
  // This address would be refused if it were checked, so the success below shows that the agent
  // leaves the lookup of a proxied host to the proxy.
  fake.map("far.example", {"10.0.0.2"});
  // The stub is keyed by the full URL because a request to an HTTP proxy carries the absolute
  // address in its request line.
  server.set("http://far.example/x", 200, "Content-Type: text/plain\r\n", "via proxy");
  PublicAgentConfig c = config(false);  // the proxy on 127.0.0.1 is reached all the same
  c.proxy_env->http_proxy = "http://127.0.0.1:" + std::to_string(server.port());
  c.proxy_env->no_proxy = ".test";
  PublicAgent agent(std::move(c));

  auto direct = agent.get("http://lan.test/");
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.message(), unknown_host_message("lan.test"));
  EXPECT_TRUE(agent.socket_attempts().empty());
  EXPECT_TRUE(server.requests().empty());

  auto proxied = agent.get("http://far.example/x");
  ASSERT_TRUE(proxied) << proxied.message();
  EXPECT_EQ(proxied->body, "via proxy");
  ASSERT_EQ(agent.socket_attempts().size(), 1u);
  EXPECT_EQ(to_string(agent.socket_attempts()[0].address), "127.0.0.1");
  EXPECT_EQ(agent.socket_attempts()[0].port, server.port());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].line, "GET http://far.example/x HTTP/1.1");
  const auto asked = fake.asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "far.example"), 0);  // the proxy looks the site up
}

TEST_F(PublicAgentTest, TheBodyLimitStopsTheReadingAndKeepsWhatWasRead) {
  fake.map("card.test", {"127.0.0.1"});
  server.set("/big", 200, "Content-Type: text/html\r\n", std::string(100'000, 'x'));
  server.set("/gone", 404, "", "nope");
  PublicAgent agent(config(true));
  PublicRequest request;
  long seen_status = 0;
  // The callback is given the status and headers and returns how many bytes of the body to keep,
  // so a limit can depend on the content type. Header names arrive in lower case.
  request.body_limit = [&](long status, const std::vector<Header>& headers) -> std::uint64_t {
    seen_status = status;
    EXPECT_TRUE(std::any_of(headers.begin(), headers.end(), [](const Header& h) {
      return h == Header{"content-type", "text/html"};
    }));
    return 10;
  };
  auto cut = agent.get(at("card.test", "/big"), request);
  ASSERT_TRUE(cut) << cut.message();
  EXPECT_EQ(seen_status, 200);
  // Reaching the limit is still a success: 10 of the 100,000 bytes are returned, and truncated
  // tells the caller that the body is incomplete.
  EXPECT_TRUE(cut->truncated);
  EXPECT_EQ(cut->body, std::string(10, 'x'));

  auto gone = agent.get(at("card.test", "/gone"));
  // Unlike the 302 above, a 404 gives a failed result whose message is the status.
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.message(), "HTTP 404");
}

TEST_F(PublicAgentTest, TheTimeOutCoversTheWholeRequest) {
  fake.map("card.test", {"127.0.0.1"});
  server.set("/slow", [&](const StubHttpServer::Request&, StubHttpServer::Connection& c) {
    // Promises 1000 bytes but sends one every 100 ms, which would take about 100 seconds. Data
    // keeps arriving, so a limit on idle time alone would not end the request.
    c.send(StubHttpServer::head(200, "Content-Length: 1000\r\n"));
    // The stopping check lets this handler end when the server shuts down, even if the connection
    // still looks open.
    while (c.ok() && !server.stopping()) {
      c.send("x");
      std::this_thread::sleep_for(100ms);
    }
  });
  PublicAgentConfig c = config(true);
  c.timeout = 1s;
  PublicAgent agent(std::move(c));
  const auto start = Clock::now();
  auto slow = agent.get(at("card.test", "/slow"));
  EXPECT_FALSE(slow);
  // The margin above the one-second limit allows for a slow machine while staying far below the
  // full 100 seconds.
  EXPECT_LT(Clock::now() - start, 2500ms);

  // A deadline already passed ends the request before it connects.
  PublicRequest late;
  late.deadline = Clock::now() - 1ms;
  // The earlier request has already left attempts in the list, so the count is compared instead of
  // expecting it to be empty.
  const size_t before = agent.socket_attempts().size();
  EXPECT_FALSE(agent.get(at("card.test", "/slow"), late));
  EXPECT_EQ(agent.socket_attempts().size(), before);
}

// Uses the system's own lookup instead of the fake, so it depends on the machine resolving
// localhost to loopback addresses only. A deadline in the past must fail even for that name.
TEST(SystemResolver, ResolvesWithADeadlineAndRefusesWhatIsNotPublic) {
  auto local = system_resolve("localhost", Clock::now() + 5s);
  ASSERT_TRUE(local) << local.message();
  ASSERT_FALSE(local->empty());
  for (const IpAddress& a : *local) EXPECT_TRUE(is_loopback_ip(a)) << to_string(a);
  EXPECT_FALSE(system_resolve("localhost", Clock::now() - 1s));

  // Covers loopback names and literals, a literal IPv6 address, text that is not a URL, a scheme
  // without a host, and a name under .invalid, which is reserved never to resolve.
  for (const char* url : {"http://localhost/", "http://127.0.0.1/", "http://[::1]/", "http://[2606:4700::1111]/",
                          "not a url", "mailto:a@b.example", "http://nonexistent.invalid/"})
    EXPECT_FALSE(resolves_to_public_addresses(url, {}, Clock::now() + 3s)) << url;
}

}  // namespace
}  // namespace orvel::net
