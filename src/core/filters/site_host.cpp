/*
 * Reduces a host or a web address to one canonical key, so that different spellings of a site
 * share a record. Addresses are parsed first and their host then passes through the same
 * normalization.
 */
#include "core/filters/site_host.h"

#include "core/text/utf8.h"
#include "core/url/url.h"

namespace orvel {

std::optional<std::string> normalize_site_host(std::string_view host) {
  std::string key(text::trim_unicode_space(host));
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The prefix goes before the trailing dots, so that "www." alone is no host.
  if (key.starts_with("www.")) key.erase(0, 4);
  while (!key.empty() && key.back() == '.') key.pop_back();
  if (key.empty() || key.size() > 255) return std::nullopt;
  for (char c : key) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    // One disallowed character rejects the whole host; nothing is dropped or replaced.
    if (!allowed) return std::nullopt;
  }
  return key;
}

std::optional<std::string> site_key_for_url(std::string_view address) {
  auto parsed = url::parse(address);
  if (!parsed) return std::nullopt;
  const url::Scheme scheme = parsed->scheme_type();
  if (scheme != url::Scheme::Http && scheme != url::Scheme::Https) return std::nullopt;
  return normalize_site_host(parsed->hostname());
}

}  // namespace orvel
