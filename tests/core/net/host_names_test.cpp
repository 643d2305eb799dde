/*
 * Checks by table which names count as public host names, and which host, if any, is taken from
 * the text of an address.
 */
#include "core/net/host_names.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::net {
namespace {

TEST(IsValidHostname, AcceptsOnlyDottedAsciiNamesOutsideLocalSuffixes) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"a.b", true},
      {"www.example.com", true},
      {"xn--vit-nam-8xa.vn", true},
      {"Example.COM", true},
      {"1.example", true},
      {"a..b", true},  // empty labels are not examined
      {"", false},
      {"localhost", false},
      {"-a.b", false},
      {"a.b-", false},
      {".a.b", false},
      {"a.b.", false},
      {"a_b.com", false},
      {"a b.com", false},
      {"việt.vn", false},
      {"192.168.1.1", false},
      {"1.2", false},
      {"db.internal", false},
      {"x.localhost", false},
      {"printer.local", false},
      {"local", false},
      {std::string(251, 'a') + ".b", true},   // 253 bytes
      {std::string(252, 'a') + ".b", false},  // 254 bytes
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_hostname(c.name), c.valid) << c.name;
}

TEST(HttpUrlHost, GivesTheLowerCaseNameOfHttpAddresses) {
  const struct {
    const char* text;
    std::optional<std::string> host;
  } cases[] = {
      {"  HTTPS://WwW.Example.COM./path?q  ", "www.example.com"},
      {"http://a.b", "a.b"},
      {"https://example.com..:8080/", "example.com"},
      {"http://bücher.de/", "xn--bcher-kva.de"},
      {"ftp://example.com/", std::nullopt},
      {"http://192.168.1.1/", std::nullopt},
      {"http://2130706433/", std::nullopt},
      {"http://[::1]/", std::nullopt},
      {"http://intranet/", std::nullopt},
      {"http://db.internal/", std::nullopt},
      {"http://./", std::nullopt},
      {"example.com", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(http_url_host(c.text), c.host) << c.text;
}

}  // namespace
}  // namespace orvel::net
