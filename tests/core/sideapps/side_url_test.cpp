#include "core/sideapps/side_url.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(SideUrl, Normalises) {
  struct Case {
    std::string given;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Web.Example.com", "https://web.example.com/"},
      {"  https://chat.zalo.me  ", "https://chat.zalo.me/"},
      {"http://localhost:8080/app", "http://localhost:8080/app"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"192.168.1.10", "https://192.168.1.10/"},
      {"http://[::1]/", std::nullopt},
      {"localhost", "https://localhost/"},
      {"intranet", std::nullopt},
      {"ftp://files.example.com/", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"https://exa mple.com", std::nullopt},
      {"https://example.com/\u00a0x", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
      {"https://", std::nullopt},
      {"  Web.Example.com  ", "https://web.example.com/"},
      {"web.example .com", std::nullopt},
      {"web.example\u3000.com", std::nullopt},
      {"\u2028web.example.com\u00a0", "https://web.example.com/"},
      {"https://intranet", std::nullopt},
      {"about:blank", std::nullopt},
      {"http://localhost:3000", "http://localhost:3000/"},
      {"https://127.0.0.1/", "https://127.0.0.1/"},
      {"HTTPS://Example.COM:443", "https://example.com/"},
      {"http://example.com:80/a?b#c", "http://example.com/a?b#c"},
      {"https://[::ffff:1.2.3.4]/", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"example.com/?next=https://a.vn", std::nullopt},  // "://" inside: no scheme added
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_side_url(c.given), c.expected) << c.given;
}

TEST(SideUrl, HostKeyDropsEveryLeadingWww) {
  struct Case {
    const char* address;
    const char* key;
  };
  const Case cases[] = {
      {"https://www.www.a.vn/x", "a.vn"},
      {"https://WWW.Example.com:8443/", "example.com"},
      {"https://www.www./", ""},
      {"web.example.com", ""},  // no scheme: does not parse
      {"mailto:a@b.vn", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(side_app_host_key(c.address), c.key) << c.address;
}

}  // namespace
}  // namespace orvel
