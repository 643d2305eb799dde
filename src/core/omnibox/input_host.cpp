/*
 * Picks the host out of typed text and judges whether it is local. The host returned is a view
 * into the caller's text, so it lives only as long as that text does.
 */
#include "core/omnibox/input_host.h"

namespace orvel::omnibox {

std::string_view input_host(std::string_view text) {
  std::string_view host = text.substr(0, text.find_first_of("/?#\\"));
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  // The port is cut after the user part, since "user:pw@host:80" has an earlier colon. An IPv6
  // host holds colons itself and is cut at "]" instead.
  return host.substr(0, host.find(host.starts_with('[') ? ']' : ':'));
}

std::optional<std::array<std::uint8_t, 4>> dotted_quad(std::string_view host) {
  std::array<std::uint8_t, 4> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (!host.starts_with('.')) return std::nullopt;
      host.remove_prefix(1);
    }
    std::size_t digits = 0;
    unsigned value = 0;
    // Stopping after four digits keeps the value from overflowing, and the fourth digit refuses
    // numbers such as "1000".
    while (digits < host.size() && digits < 4 && host[digits] >= '0' && host[digits] <= '9')
      value = value * 10 + static_cast<unsigned>(host[digits++] - '0');
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && host.front() == '0')) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(value);
    host.remove_prefix(digits);
  }
  // Text left over, as in "1.2.3.4.", refuses the whole host.
  if (!host.empty()) return std::nullopt;
  return parts;
}

bool is_local_host(std::string_view host) {
  while (host.starts_with('[')) host.remove_prefix(1);
  if (host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") || host == "::1") return true;
  const auto quad = dotted_quad(host);
  if (!quad) return false;
  const unsigned a = (*quad)[0], b = (*quad)[1];
  return a == 10 || a == 127 || (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31);
}

}  // namespace orvel::omnibox
