/*
 * Reduces typed text to a lower-case host name by cutting away the parts around it, then accepts
 * the rest only if it looks like a domain.
 */
#include "core/sideapps/limit_host.h"

#include <algorithm>

#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr std::size_t kMaxHostBytes = 253;

bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool plausible_domain(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostBytes) return false;
  if (host.find('.') == std::string_view::npos) return false;
  if (host.front() == '-' || host.front() == '.' || host.back() == '-') return false;
  if (!std::all_of(host.begin(), host.end(), is_host_char)) return false;
  // Refuses names made only of digits and dots, such as numeric IPv4 addresses.
  if (std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) return false;
  if (host.find("..") != std::string_view::npos) return false;
  // The browser's own pages live under .localhost; they are never limited.
  return !host.ends_with(".localhost");
}

}  // namespace

std::optional<std::string> normalize_limit_host(std::string_view text) {
  std::string host(text::trim_unicode_space(text));
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The scheme must go first, since the cuts below would stop at its colon or slashes.
  if (auto scheme_end = host.rfind("://"); scheme_end != std::string::npos) host.erase(0, scheme_end + 3);
  // When nothing is found, npos is larger than the size and min keeps the whole text. "a.b:80/c"
  // becomes "a.b:80" here and "a.b" after the next line.
  host.resize(std::min(host.find_first_of("/?#"), host.size()));
  host.resize(std::min(host.find(':'), host.size()));
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.starts_with("www.")) host.erase(0, 4);
  if (!plausible_domain(host)) return std::nullopt;
  return host;
}

}  // namespace orvel
