/*
 * Tests how a proxy is chosen from the usual environment variables. ProxyEnvironment::from_process
 * reads the variables, proxy_for picks a proxy for a parsed URL, and no_proxy_matches decides
 * whether a host is reached directly. The first two tests work on plain values; the last one
 * changes the real process environment and relies on ScopedEnv to restore it.
 */
#include "core/net/proxy_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace orvel::net {
namespace {

// Names match whole labels from the right, so "test" covers a.b.test but not contest, with or
// without a leading dot. Entries are split at commas or spaces, and empty ones match nothing.
// Address entries compare leading bits: fd00::/8 covers fd12::1 because both start with fd. A
// prefix of 40 is longer than an IPv4 address and matches nothing.
TEST(NoProxy, MatchesNamesBelowAndAddressesWithin) {
  const struct {
    const char* list;
    const char* host;
    bool direct;
  } cases[] = {
      {".test", "card.test", true},
      {".test", "test", true},
      {"test", "a.b.test", true},
      {".test", "contest", false},
      {".test", "test.example", false},
      {"example.com", "EXAMPLE.com", true},
      {"example.com", "example.com.", true},
      {"example.com.", "www.example.com", true},
      {"foo.com, bar.com", "x.bar.com", true},
      {"foo.com bar.com", "bar.com", true},
      {"foo.com,,bar.com", "baz.com", false},
      {"*", "anything.example", true},
      {"a.com,*", "b.com", true},
      {"", "a.com", false},
      {"10.0.0.0/8", "10.1.2.3", true},
      {"10.0.0.0/8", "11.0.0.1", false},
      {"192.168.1.1", "192.168.1.1", true},
      {"192.168.1.1", "192.168.1.2", false},
      {"fd00::/8", "[fd12::1]", true},
      {"::1", "[::1]", true},
      {"10.0.0.0/8", "ten.example", false},
      {"10.0.0.0/40", "10.0.0.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(no_proxy_matches(c.list, c.host), c.direct) << c.list << " / " << c.host;
}

TEST(ProxyFor, TheSchemesVariableElseAllProxyUnlessNoProxyNamesTheHost) {
  ProxyEnvironment env;
  env.http_proxy = "http://web-proxy:3128";
  env.https_proxy = "http://tls-proxy:3128";
  env.all_proxy = "socks5h://all:1080";
  env.no_proxy = ".test";
  const auto for_url = [&](const char* text) { return proxy_for(*url::parse(text), env); };
  EXPECT_EQ(for_url("http://a.example/"), "http://web-proxy:3128");
  EXPECT_EQ(for_url("https://a.example/"), "http://tls-proxy:3128");
  EXPECT_EQ(for_url("http://card.test/"), std::nullopt);
  // An empty string counts as unset, so https now falls back to all_proxy.
  env.https_proxy.clear();
  EXPECT_EQ(for_url("https://a.example/"), "socks5h://all:1080");
  env = {};
  EXPECT_EQ(for_url("http://a.example/"), std::nullopt);
}

// Sets environment variables for the life of a test and puts the old
// values back.
class ScopedEnv {
 public:
  // Sets the variable, or removes it when value is null. The old value is saved only on the first
  // call for a name; saving again would store a value the test itself had set.
  void set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  // nullopt records that the variable did not exist, which is different from an empty value: the
  // destructor then unsets it.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(ProxyEnvironment, ReadsTheLowerCaseFirstAndHttpProxyOnlyInLowerCase) {
  ScopedEnv env;
  // Clears both spellings of each variable first, so settings of the machine running the test
  // cannot leak in.
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    env.set(name, nullptr);
  // CGI servers pass a request's "Proxy" header on as HTTP_PROXY, so the upper-case name could be
  // set by whoever sends a request. It must be ignored, which leaves http_proxy empty below.
  env.set("HTTP_PROXY", "http://from-a-request-header:1");
  env.set("HTTPS_PROXY", "http://upper:2");
  env.set("all_proxy", "");
  env.set("ALL_PROXY", "http://all-upper:3");
  env.set("no_proxy", "lower.example");
  env.set("NO_PROXY", "upper.example");
  const ProxyEnvironment read = ProxyEnvironment::from_process();
  EXPECT_EQ(read.http_proxy, "");
  EXPECT_EQ(read.https_proxy, "http://upper:2");
  EXPECT_EQ(read.all_proxy, "http://all-upper:3");  // the empty lower-case one counts as unset
  EXPECT_EQ(read.no_proxy, "lower.example");
}

}  // namespace
}  // namespace orvel::net
