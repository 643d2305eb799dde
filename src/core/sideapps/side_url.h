#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The cleaned absolute address of a side app ("https://" added when no
// scheme is given), or nothing unless it is an http(s) address whose host
// has a dot or is localhost.
std::optional<std::string> normalize_side_url(std::string_view text);

// The host of the address without its leading "www." labels; empty when
// the address does not parse or has no host.
std::string side_app_host_key(std::string_view address);

}  // namespace orvel
