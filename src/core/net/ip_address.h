#pragma once

// IP addresses as the public-only fetchers judge them: which ones lead
// outside the user's machine and network, and which do not.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::net {

struct IpAddress {
  enum class Family : std::uint8_t { V4, V6 };
  Family family = Family::V4;
  std::array<std::uint8_t, 16> bytes{};  // network order; an IPv4 address uses the first 4

  static IpAddress v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  static IpAddress v6(const std::array<std::uint8_t, 16>& bytes);

  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// A dotted-quad IPv4 address or an IPv6 address in its text form (with or
// without brackets); nothing for anything else.
std::optional<IpAddress> parse_ip_address(std::string_view text);

// "10.0.0.1", "fe80::1".
std::string to_string(const IpAddress& address);

// Whether the address is public: outside "this network", loopback, private,
// shared, link-local, documentation, benchmarking, multicast and reserved
// ranges, unique-local IPv6 and the IPv4/IPv6 translation prefix. An
// IPv4-mapped IPv6 address is judged by its IPv4 address.
bool is_global_ip(const IpAddress& address);

// 127.0.0.0/8 or ::1.
bool is_loopback_ip(const IpAddress& address);

}  // namespace orvel::net
