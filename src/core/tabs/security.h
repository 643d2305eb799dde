#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvel::tabs {

// The origin the browser serves its own pages from.
inline constexpr std::string_view kInternalOrigin = "orvel://localhost";

// How far a page can be trusted; the numbers are part of what the pages
// receive, so they never change.
enum class SecurityLevel : std::uint8_t {
  Unknown = 0,
  Internal = 1,
  Local = 2,
  Secure = 3,
  Warning = 4,
  Insecure = 5,
  Dangerous = 6,
};

// The address is the internal origin itself or continues it with "/", "?"
// or "#"; anything else after it (a port, more host) is another origin.
bool is_internal_origin_url(std::string_view url);

// Whether a navigation a web view's document started, not the browser, may
// go to `target`: the browser's own pages (any address of its scheme,
// letters compared without case) open only from one of them, so a web
// page, a frame inside one, a redirect (`document` none) and a view that
// has shown nothing yet cannot reach them.
bool document_may_open(std::string_view target, std::optional<std::string_view> document);

// The level an address alone gives, compared byte for byte: internal,
// "https://" secure, "http://" insecure, "file:" local, anything else unknown.
SecurityLevel security_class(std::string_view url);

// "unknown", "internal", "local", "secure", "warning", "insecure",
// "dangerous"; a value outside the list is "unknown".
std::string_view security_level_name(SecurityLevel level);

}  // namespace orvel::tabs
