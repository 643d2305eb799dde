// A fetch being abandoned: the agent's requests and lookups give up when
// their stop is requested, so that the browser can wait for its fetch
// threads on the way out.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

#include "core/net/public_agent.h"
#include "support/fake_resolver.h"
#include "support/stub_http_server.h"

namespace orvel::net {
namespace {

using testing::FakeResolver;
using testing::StubHttpServer;
using namespace std::chrono_literals;

class AgentStop : public ::testing::Test {
 protected:
  AgentStop() { fake.map("card.test", {"127.0.0.1"}); }

  PublicAgent agent() {
    PublicAgentConfig c;
    c.timeout = 6s;
    c.proxy_env = ProxyEnvironment{};
    c.resolver = fake.public_resolver(true);
    c.resolver.stop = stop.get_token();
    c.stop = stop.get_token();
    return make_public_agent(std::move(c));
  }
  std::string at(const std::string& path) const { return fmt::format("http://card.test:{}{}", server.port(), path); }

  std::stop_source stop;
  FakeResolver fake;
  StubHttpServer server;
};

TEST_F(AgentStop, NothingStartsOnceStopped) {
  server.set("/a", 200, "Content-Type: text/html\r\n", "<title>a</title>");
  PublicAgent a = agent();
  stop.request_stop();
  EXPECT_FALSE(a.get(at("/a")).ok());
  EXPECT_TRUE(a.socket_attempts().empty());
  EXPECT_TRUE(fake.asked().empty());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AgentStop, ATransferUnderWayEndsWithinASecond) {
  server.set("/slow", [&](const StubHttpServer::Request&, StubHttpServer::Connection& c) {
    c.send(StubHttpServer::head(200, "Content-Length: 100000\r\n"));
    for (int i = 0; i < 200 && c.ok() && !server.stopping(); ++i) {
      std::this_thread::sleep_for(50ms);
      if (i % 20 == 0) c.send("x");
    }
  });
  PublicAgent a = agent();
  std::jthread stopper([&] {
    std::this_thread::sleep_for(300ms);
    stop.request_stop();
  });
  const auto from = std::chrono::steady_clock::now();
  EXPECT_FALSE(a.get(at("/slow")).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - from, 1800ms);
}

// The system resolver stops waiting for a lookup that is no longer wanted.
TEST_F(AgentStop, TheSystemLookupGivesUpWhenStopped) {
  stop.request_stop();
  const auto from = std::chrono::steady_clock::now();
  EXPECT_FALSE(system_resolve("localhost", Clock::now() + 6s, stop.get_token()).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - from, 1s);
}

}  // namespace
}  // namespace orvel::net
