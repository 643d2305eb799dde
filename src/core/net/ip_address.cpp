/*
 * Parses and prints IP addresses through the system's inet functions and sorts them into public
 * and non-public. The sorting runs an address's bytes against tables of prefixes with in_range,
 * one table for each family. An IPv4-mapped IPv6 address goes to the IPv4 table, so the same host
 * gets the same verdict in both spellings.
 */
#include "core/net/ip_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace orvel::net {
namespace {

struct Range {
  std::array<std::uint8_t, 16> prefix;
  int bits;
};

bool in_range(const std::uint8_t* bytes, const Range& range) {
  const int whole = range.bits / 8;
  if (!std::equal(bytes, bytes + whole, range.prefix.begin())) return false;
  const int rest = range.bits % 8;
  // Needed for more than speed: with a 128-bit prefix `whole` is 16, and the masked comparison
  // below would read past the end of the address.
  if (rest == 0) return true;
  const auto mask = static_cast<std::uint8_t>(0xFF << (8 - rest));
  return (bytes[whole] & mask) == (range.prefix[whole] & mask);
}

// Non-public IPv4 ranges; every other address is public.
constexpr std::array<Range, 14> kPrivateV4{{
    {{0}, 8},              // this network
    {{10}, 8},             // private
    {{100, 64}, 10},       // shared address space
    {{127}, 8},            // loopback
    {{169, 254}, 16},      // link-local
    {{172, 16}, 12},       // private
    {{192, 0, 0}, 24},     // protocol assignments
    {{192, 0, 2}, 24},     // documentation
    {{192, 168}, 16},      // private
    {{198, 18}, 15},       // benchmarking
    {{198, 51, 100}, 24},  // documentation
    {{203, 0, 113}, 24},   // documentation
    {{224}, 4},            // multicast
    {{240}, 4},            // reserved, up to 255.255.255.255
}};

// Non-public IPv6 ranges besides the IPv4-mapped ones, judged apart.
constexpr std::array<Range, 7> kPrivateV6{{
    {{}, 128},                                                // unspecified
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 128},  // loopback
    {{0x00, 0x64, 0xff, 0x9b}, 32},                           // IPv4/IPv6 translation
    {{0x20, 0x01, 0x0d, 0xb8}, 32},                           // documentation
    {{0xfc}, 7},                                              // unique local
    {{0xfe, 0x80}, 10},                                       // link-local
    {{0xff}, 8},                                              // multicast
}};

constexpr Range kMappedV4{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, 96};

bool is_global_v4(const std::uint8_t* bytes) {
  return std::none_of(kPrivateV4.begin(), kPrivateV4.end(), [&](const Range& r) { return in_range(bytes, r); });
}

}  // namespace

IpAddress IpAddress::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  // The bytes start as zeros and the last 12 stay so, which equality relies on: it compares all 16
  // bytes, for IPv4 too.
  IpAddress address;
  address.bytes[0] = a;
  address.bytes[1] = b;
  address.bytes[2] = c;
  address.bytes[3] = d;
  return address;
}

IpAddress IpAddress::v6(const std::array<std::uint8_t, 16>& bytes) {
  IpAddress address;
  address.family = Family::V6;
  address.bytes = bytes;
  return address;
}

std::optional<IpAddress> parse_ip_address(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (text.empty() || text.size() > 64) return std::nullopt;
  // inet_pton wants a terminated string, which a view does not promise.
  const std::string owned(text);
  IpAddress address;
  if (inet_pton(AF_INET, owned.c_str(), address.bytes.data()) == 1) return address;
  address.family = IpAddress::Family::V6;
  if (inet_pton(AF_INET6, owned.c_str(), address.bytes.data()) == 1) return address;
  return std::nullopt;
}

std::string to_string(const IpAddress& address) {
  char buffer[INET6_ADDRSTRLEN] = {};
  const int family = address.family == IpAddress::Family::V4 ? AF_INET : AF_INET6;
  if (inet_ntop(family, address.bytes.data(), buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

bool is_global_ip(const IpAddress& address) {
  if (address.family == IpAddress::Family::V4) return is_global_v4(address.bytes.data());
  if (in_range(address.bytes.data(), kMappedV4)) return is_global_v4(address.bytes.data() + 12);
  return std::none_of(kPrivateV6.begin(), kPrivateV6.end(),
                      [&](const Range& r) { return in_range(address.bytes.data(), r); });
}

bool is_loopback_ip(const IpAddress& address) {
  if (address.family == IpAddress::Family::V4) return address.bytes[0] == 127;
  return address == IpAddress::v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
}

}  // namespace orvel::net
