#include "core/helpers/helpers.h"
#include "core/url/url.h"

namespace orvel {

std::optional<std::string> url_host(std::string_view text) {
  auto parsed = url::parse(text);
  // "file:///x" has a host, but an empty one: no host to compare.
  if (!parsed || !parsed->has_host() || parsed->hostname().empty()) return std::nullopt;
  std::string host(parsed->hostname());
  while (!host.empty() && host.back() == '.') host.pop_back();
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return host;
}

}  // namespace orvel
