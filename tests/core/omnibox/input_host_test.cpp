/*
 * Checks how a host is cut out of typed text, which hosts count as local, and which strings are
 * strict IPv4 addresses.
 */
#include "core/omnibox/input_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::omnibox {
namespace {

TEST(InputHost, CutsPathUserInfoAndPort) {
  // The host part ends at the first slash, backslash, '?' or '#', and only then is user
  // information dropped, up to the last '@'. So `a@b@c?x@y` gives c. An IPv6 host keeps its
  // opening bracket but not the closing one.
  for (const auto& [text, host] : std::vector<std::pair<std::string, std::string>>{
           {"example.com", "example.com"},
           {"example.com:80/a@b", "example.com"},
           {"u:p@example.com:80", "example.com"},
           {"a@b@c?x@y", "c"},
           {"h#@x", "h"},
           {"example.com\\@localhost", "example.com"},
           {"[::1]:8080/x", "[::1"},
           {"u@[fe80::1]", "[fe80::1"},
           {"[::1", "[::1"},
           {"/path", ""},
           {":80", ""},
       }) {
    EXPECT_EQ(input_host(text), host) << text;
  }
}

TEST(InputHost, LocalHosts) {
  for (const std::string host : {"localhost", "a.localhost", "x.local", ".local", "[::1", "[[::1", "::1", "10.0.0.0",
                                 "127.255.255.255", "172.16.0.1", "172.31.0.1", "192.168.255.1"})
    EXPECT_TRUE(is_local_host(host)) << host;
  // The neighbours of the private ranges, such as 172.15 and 172.32, mark their edges. Names match
  // in lower case only.
  for (const std::string host : {"", "local", "localhost.com", "localhostx", "LOCALHOST", "example.localz", "::2",
                                 "[::1]", "0:0:0:0:0:0:0:1", "172.15.0.1", "172.32.0.1", "192.169.0.1", "11.0.0.1",
                                 "8.8.8.8", "127.0.0.01", "10.0.0", "10.0.0.1.5", "0x7f.0.0.1", "127.1"})
    EXPECT_FALSE(is_local_host(host)) << host;
}

TEST(InputHost, DottedQuads) {
  EXPECT_EQ(dotted_quad("0.0.0.0"), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(dotted_quad("255.1.20.199"), (std::array<std::uint8_t, 4>{255, 1, 20, 199}));
  for (const std::string host : {"", "1.2.3", "1.2.3.4.", ".1.2.3.4", "1..2.3", "256.0.0.0", "1.2.3.1000", "01.2.3.4",
                                 "1.2.3.00", "1.2.3.a", "1.2.3.4 ", "+1.2.3.4", "1.2.3.0x1"})
    EXPECT_FALSE(dotted_quad(host)) << host;
}

}  // namespace
}  // namespace orvel::omnibox
