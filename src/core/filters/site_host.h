#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The key under which per-site records (boosts) are kept: trimmed, trailing
// dots and one leading "www." removed, ASCII lower-cased; nothing when the
// result is empty, longer than 255 bytes or holds anything but a-z, 0-9,
// "-", "." and ":".
std::optional<std::string> normalize_site_host(std::string_view host);

// The site key of an http or https address; nothing for another scheme, an
// address that does not parse or one without a host.
std::optional<std::string> site_key_for_url(std::string_view address);

}  // namespace orvel
