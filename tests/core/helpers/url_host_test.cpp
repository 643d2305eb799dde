/*
 * Checks how a host is taken from a full address: lower-cased, in ASCII form, without port,
 * credentials or trailing dots.
 */
#include <gtest/gtest.h>

#include "core/helpers/helpers.h"

namespace orvel {
namespace {

TEST(UrlHost, LowerCaseAsciiHostWithoutTrailingDots) {
  struct Case {
    const char* text;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"http://ExAmple.COM../", "example.com"},
      {"https://www.VnExpress.net/thoi-su", "www.vnexpress.net"},
      {"https://example.com./a?b#c", "example.com"},
      {"https://user:pw@Example.com:8443/", "example.com"},
      {"http://...", ""},
      {"https://Bücher.example/", "xn--bcher-kva.example"},
      {"http://[::1]:8080/", "[::1]"},
      {"http://[2001:DB8::1]/", "[2001:db8::1]"},
      {"http://192.168.0.1:80/", "192.168.0.1"},
      {"http://0x7f.1/", "127.0.0.1"},
      {"file:///etc/hosts", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/plain,hi", std::nullopt},
      {"mailto:a@b.c", std::nullopt},
      {"not a url", std::nullopt},
      {"", std::nullopt},
      {"http://exa mple.com/", std::nullopt},
      {"orvel://localhost/shell", "localhost"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_host(c.text), c.host) << c.text;
}

}  // namespace
}  // namespace orvel
