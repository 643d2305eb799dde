/*
 * Fixes which IP addresses count as public, which texts are accepted as addresses, and what the
 * loopback switch of PublicResolver changes. The range table is run through parse_ip_address and
 * then is_global_ip, so a wrong boundary shows up as a single named address. The resolver cases
 * then compare allows() with is_global_ip, which ties the resolver's default answer to the same
 * classification.
 */
#include "core/net/ip_address.h"

#include <gtest/gtest.h>

#include "core/net/public_resolver.h"

namespace orvel::net {
namespace {

struct Case {
  const char* address;
  bool global;
};

// Every non-public range at its first and last address, with the
// addresses just outside it.
const Case kCases[] = {
    {"0.0.0.0", false},
    {"0.255.255.255", false},
    {"1.0.0.0", true},
    {"9.255.255.255", true},
    {"10.0.0.0", false},
    {"10.255.255.255", false},
    {"11.0.0.0", true},
    {"100.63.255.255", true},
    {"100.64.0.0", false},
    {"100.127.255.255", false},
    {"100.128.0.0", true},
    {"126.255.255.255", true},
    {"127.0.0.0", false},
    {"127.255.255.255", false},
    {"128.0.0.0", true},
    {"169.253.255.255", true},
    {"169.254.0.0", false},
    {"169.254.169.254", false},
    {"169.254.255.255", false},
    {"169.255.0.0", true},
    {"172.15.255.255", true},
    {"172.16.0.0", false},
    {"172.31.255.255", false},
    {"172.32.0.0", true},
    {"191.255.255.255", true},
    {"192.0.0.0", false},
    {"192.0.0.9", false},
    {"192.0.0.10", false},
    {"192.0.0.255", false},
    {"192.0.1.0", true},
    {"192.0.1.255", true},
    {"192.0.2.0", false},
    {"192.0.2.255", false},
    {"192.0.3.0", true},
    {"192.167.255.255", true},
    {"192.168.0.0", false},
    {"192.168.255.255", false},
    {"192.169.0.0", true},
    {"198.17.255.255", true},
    {"198.18.0.0", false},
    {"198.19.255.255", false},
    {"198.20.0.0", true},
    {"198.51.99.255", true},
    {"198.51.100.0", false},
    {"198.51.100.255", false},
    {"198.51.101.0", true},
    {"203.0.112.255", true},
    {"203.0.113.0", false},
    {"203.0.113.255", false},
    {"203.0.114.0", true},
    {"223.255.255.255", true},
    {"224.0.0.0", false},
    {"239.255.255.255", false},
    {"240.0.0.0", false},
    {"255.255.255.255", false},
    {"8.8.8.8", true},

    {"::", false},
    {"::1", false},
    {"::2", true},
    {"::8.8.8.8", true},  // IPv4-compatible, not mapped
    {"::ffff:8.8.8.8", true},
    {"::ffff:10.0.0.1", false},
    {"::ffff:127.0.0.1", false},
    {"::ffff:0.0.0.0", false},
    {"::fffe:ffff:ffff", true},
    {"::1:0:0:0", true},
    {"64:ff9a:ffff:ffff:ffff:ffff:ffff:ffff", true},
    {"64:ff9b::", false},
    {"64:ff9b::a00:1", false},
    {"64:ff9b::808:808", false},
    {"64:ff9b:ffff:ffff:ffff:ffff:ffff:ffff", false},
    {"64:ff9c::", true},
    {"2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", true},
    {"2001:db8::", false},
    {"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", false},
    {"2001:db9::", true},
    {"fbff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
    {"fc00::", false},
    {"fc00::1", false},
    {"fd00::1", false},
    {"fdff::1", false},
    {"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
    {"fe00::", true},
    {"fe7f:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
    {"fe80::", false},
    {"fe80::1", false},
    {"febf::1", false},
    {"febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
    {"fec0::", true},
    {"fec0::1", true},
    {"feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
    {"ff00::", false},
    {"ff02::1", false},
    {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
    {"2002::1", true},  // 6to4
    {"2606:4700::1111", true},
};

TEST(IsGlobalIp, EachRangeAtItsEdges) {
  for (const Case& c : kCases) {
    const auto address = parse_ip_address(c.address);
    // A row that does not parse ends the test here, because the next line dereferences the result.
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(is_global_ip(*address), c.global) << c.address;
  }
}

TEST(ParseIpAddress, TakesOnlyPlainAddressLiterals) {
  EXPECT_EQ(parse_ip_address("[::1]"), parse_ip_address("::1"));
  // The last two groups, a00 and 1, are the bytes 10.0 and 0.1, and the ffff before them marks a
  // mapped IPv4 address, which is printed in dotted form.
  EXPECT_EQ(to_string(*parse_ip_address("0:0:0:0:0:ffff:a00:1")), "::ffff:10.0.0.1");
  EXPECT_EQ(to_string(IpAddress::v4(192, 168, 1, 1)), "192.168.1.1");
  for (const char* text : {"", "127.1", "2130706433", "0x7f000001", "1.2.3.4.5", "example.com", "[::1", "::1%lo"})
    EXPECT_FALSE(parse_ip_address(text)) << text;
}

TEST(PublicResolver, TheLoopbackSwitchLetsLoopbackThroughAndNothingElse) {
  PublicResolver plain, loopback;
  // Only this resolver gets the switch; the plain one shows that it is off by default.
  loopback.test_allow_loopback = true;
  struct {
    const char* address;
    bool with_switch;
  } cases[] = {
      {"127.0.0.1", true},        {"127.255.255.255", true}, {"::1", true}, {"::ffff:127.0.0.1", false},
      {"0.0.0.0", false},         {"10.0.0.1", false},       {"::", false}, {"fe80::1", false},
      {"169.254.169.254", false}, {"8.8.8.8", true},
  };
  for (const auto& c : cases) {
    const auto address = *parse_ip_address(c.address);
    EXPECT_EQ(loopback.allows(address), c.with_switch) << c.address;
    EXPECT_EQ(plain.allows(address), is_global_ip(address)) << c.address;
  }
}

}  // namespace
}  // namespace orvel::net
