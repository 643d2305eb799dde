#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvel::omnibox {

// The host part of typed text, as the address bar judges it: before the
// first "/", "?", "#" or "\" (which ends the host of a web address just as
// "/" does), after the last "@", and without the port. A bracketed IPv6
// host keeps its "[" and loses the "]": "[::1]:8080" gives "[::1".
std::string_view input_host(std::string_view text);

// Four decimal numbers 0 to 255 joined by dots, none with a leading zero
// (the web reads "010" as octal, so such text would name another address).
std::optional<std::array<std::uint8_t, 4>> dotted_quad(std::string_view host);

// Whether a host is on this machine or the local network, so the address
// bar opens it over http: "localhost", a name under ".localhost" or
// ".local", a private or loopback IPv4 address, or "::1". Leading "["
// are ignored; letters must be lower case.
bool is_local_host(std::string_view host);

}  // namespace orvel::omnibox
