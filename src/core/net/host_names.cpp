/*
 * Narrows text down to host names worth looking up: http_url_host parses an address, brings its
 * domain host into normal form and leaves the final word to is_valid_hostname, which judges the
 * bytes alone and asks no network.
 */
#include "core/net/host_names.h"

#include <algorithm>

#include "core/text/ascii.h"
#include "core/url/url.h"

namespace orvel::net {
namespace {

bool is_host_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Unlike std::isspace, this does not depend on the locale and is defined for negative char values.
bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

bool is_valid_hostname(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  if (text.find('.') == std::string_view::npos) return false;
  for (char edge : {text.front(), text.back()})
    if (edge == '-' || edge == '.') return false;
  if (!std::all_of(text.begin(), text.end(), is_host_byte)) return false;
  // Lowered first, so that "Printer.LOCAL" is refused as well.
  const std::string lower = text::ascii_lower(text);
  for (std::string_view suffix : {".localhost", ".local", ".internal"})
    if (std::string_view(lower).ends_with(suffix)) return false;
  return !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::optional<std::string> http_url_host(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  auto parsed = url::parse(text);
  if (!parsed) return std::nullopt;
  if (parsed->scheme_type() != url::Scheme::Http && parsed->scheme_type() != url::Scheme::Https) return std::nullopt;
  if (parsed->host_kind() != url::HostKind::Domain) return std::nullopt;
  // Trailing dots have to go before the check, which refuses a name ending in one: "Example.COM."
  // gives "example.com".
  std::string_view host = parsed->hostname();
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  std::string lower = text::ascii_lower(host);
  if (!is_valid_hostname(lower)) return std::nullopt;
  return lower;
}

}  // namespace orvel::net
