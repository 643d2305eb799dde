/*
 * Pins down when a plain http address is rewritten to https and when it is left alone.
 * https_upgrade_url takes an address and a set of host names allowed to stay plain, and gives the
 * new address or nullopt for "no change". https_exempt_host is asked about a bare host, without
 * scheme or port. Together the cases fix both what survives a rewrite and which hosts count as
 * local.
 */
#include "core/net/https_upgrade.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace orvel::net {
namespace {

// nullopt stands for an exempt host as well as for an address that is not http at all. In a
// rewrite an explicit port 80 goes, because keeping it would send TLS to the plain port, while
// 8080 stays. A name without a dot, such as "router" or "mylocal", is exempt, and 0x7f.1 is
// recognised as another spelling of 127.0.0.1.
TEST(HttpsUpgradeUrl, UpgradesPublicHostsAndLeavesLocalOnes) {
  const std::set<std::string, std::less<>> none;
  const struct {
    std::string address;
    std::optional<std::string> upgraded;
  } cases[] = {
      {"http://example.com/", "https://example.com/"},
      {"http://Example.COM/a/b?q=1#top", "https://example.com/a/b?q=1#top"},
      {"http://example.com:80/x", "https://example.com/x"},
      {"http://example.com:8080/x", "https://example.com:8080/x"},
      {"http://user:pw@example.com/", "https://user:pw@example.com/"},
      {"http://www.example.vn./", "https://www.example.vn./"},
      {"http://8.8.8.8/", "https://8.8.8.8/"},
      {"http://[2001:4860::8888]/", "https://[2001:4860::8888]/"},
      {"http://xn--vit-nam-8xa.vn/", "https://xn--vit-nam-8xa.vn/"},
      // the user's own machine and network
      {"http://127.0.0.1:8000/", std::nullopt},
      {"http://0x7f.1/", std::nullopt},
      {"http://10.1.2.3/", std::nullopt},
      {"http://172.16.0.9/", std::nullopt},
      {"http://192.168.1.1/", std::nullopt},
      {"http://169.254.1.1/", std::nullopt},
      {"http://[::1]:8080/", std::nullopt},
      {"http://[fe80::1]/", std::nullopt},
      {"http://[fd00::1]/", std::nullopt},
      {"http://localhost:3000/", std::nullopt},
      {"http://LOCALHOST./", std::nullopt},
      {"http://app.localhost/", std::nullopt},
      {"http://router/", std::nullopt},
      {"http://printer.local/", std::nullopt},
      {"http://nas.home.local./", std::nullopt},
      // names that only look local
      {"http://localhost.example.com/", "https://localhost.example.com/"},
      {"http://mylocal/", std::nullopt},
      {"http://notlocal.com/", "https://notlocal.com/"},
      // nothing to upgrade
      {"https://example.com/", std::nullopt},
      {"ftp://example.com/", std::nullopt},
      {"orvel://settings", std::nullopt},
      {"about:blank", std::nullopt},
      {"not an address", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(https_upgrade_url(c.address, none), c.upgraded) << c.address;
}

TEST(HttpsUpgradeUrl, HostsLetThroughStayPlainInAnySpelling) {
  const std::set<std::string, std::less<>> allowed{"plain.example"};
  EXPECT_EQ(https_upgrade_url("http://plain.example/a", allowed), std::nullopt);
  EXPECT_EQ(https_upgrade_url("http://PLAIN.example:8080/", allowed), std::nullopt);
  EXPECT_EQ(https_upgrade_url("http://plain.example./", allowed), std::nullopt);
  EXPECT_EQ(https_upgrade_url("http://www.plain.example/", allowed), "https://www.plain.example/");
}

TEST(HttpsExemptHost, ReadsBracketedAndTrailingDotForms) {
  EXPECT_TRUE(https_exempt_host("[::1]"));
  EXPECT_TRUE(https_exempt_host("::1"));
  EXPECT_TRUE(https_exempt_host("localhost."));
  // An empty host counts as exempt, so there is never an attempt to upgrade it.
  EXPECT_TRUE(https_exempt_host(""));
  EXPECT_FALSE(https_exempt_host("[2001:4860::8888]"));
  EXPECT_FALSE(https_exempt_host("example.org."));
}

}  // namespace
}  // namespace orvel::net
