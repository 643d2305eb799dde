#include "core/sideapps/side_url.h"

#include "core/text/utf8.h"
#include "core/url/url.h"

namespace orvel {
std::optional<std::string> normalize_side_url(std::string_view text) {
  const std::string_view trimmed = text::trim_unicode_space(text);
  if (trimmed.empty() || text::contains_unicode_space(trimmed)) return std::nullopt;
  const std::string address =
      trimmed.find("://") == std::string_view::npos ? "https://" + std::string(trimmed) : std::string(trimmed);
  const auto parsed = url::parse(address);
  if (!parsed) return std::nullopt;
  if (parsed->scheme_type() != url::Scheme::Http && parsed->scheme_type() != url::Scheme::Https) return std::nullopt;
  const std::string_view host = parsed->hostname();
  if (host.find('.') == std::string_view::npos && host != "localhost") return std::nullopt;
  return std::string(parsed->href());
}

std::string side_app_host_key(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed || !parsed->has_host()) return {};
  std::string_view host = parsed->hostname();
  while (host.starts_with("www.")) host.remove_prefix(4);
  return std::string(host);
}

}  // namespace orvel
