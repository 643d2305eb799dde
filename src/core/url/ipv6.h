#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Reads the text between the brackets of an IPv6 host, with "::"
// compression and an optional dotted IPv4 tail.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);

// Appends the shortest form: lower-case hex, the first longest run of two
// or more zero pieces written as "::". No brackets.
void serialize_ipv6(const Ipv6Address& address, std::string& out);

}  // namespace orvel::url
