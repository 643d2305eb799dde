#pragma once

// Syntax checks on host names for the host warm-up: only names that could
// be public web hosts are looked up ahead.

#include <optional>
#include <string>
#include <string_view>

namespace orvel::net {

// 1 to 253 bytes of ASCII letters, digits, '-' and '.', holding a dot,
// neither starting nor ending with '-' or '.', not under ".localhost",
// ".local" or ".internal", and not only digits and dots.
bool is_valid_hostname(std::string_view text);

// The lower-case host of an http or https address whose host is a domain
// name that `is_valid_hostname` accepts, without trailing dots.
std::optional<std::string> http_url_host(std::string_view text);

}  // namespace orvel::net
