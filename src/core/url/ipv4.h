#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::url {

// Reads a host as an IPv4 address in any of the forms the web accepts:
// one to four parts, each decimal, octal ("0…") or hexadecimal ("0x…"),
// the last part filling the remaining bytes. Nothing when it is not one.
std::optional<std::uint32_t> parse_ipv4(std::string_view host);

// Whether the host's last label is a number, which makes it an IPv4 address
// (or an error) rather than a domain.
bool ends_in_a_number(std::string_view host);

// Appends the dotted-quad form.
void serialize_ipv4(std::uint32_t address, std::string& out);

}  // namespace orvel::url
