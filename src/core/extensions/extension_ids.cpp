/*
 * Finds extension ids in typed text and store addresses, and builds addresses for an extension's
 * own pages. is_extension_id is the shared test: the two finders return only text that passes it,
 * and extension_page_url refuses an id that does not.
 */
#include "core/extensions/extension_ids.h"

#include <fmt/format.h>

#include <initializer_list>

#include "core/extensions/store_hosts.h"
#include "core/url/url.h"

namespace orvel::extensions {
namespace {

constexpr std::size_t kIdLength = 32;

bool is_lower_letter(char c) {
  return c >= 'a' && c <= 'z';
}

// The first segment of the path after the leading `expected` ones that is
// an id; none when the path does not begin with exactly those.
std::optional<std::string> id_after(std::string_view path, std::initializer_list<std::string_view> expected) {
  if (!path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  std::size_t index = 0;
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    // For "/detail/some-name/<id>" with {"detail"}, segment 0 must match, "some-name" is passed
    // over as no id, and the next segment is returned. A path that ends first gives none.
    if (index < expected.size()) {
      if (segment != *(expected.begin() + index)) return std::nullopt;
    } else if (is_extension_id(segment)) {
      return std::string(segment);
    }
    if (slash == std::string_view::npos) return std::nullopt;
    path.remove_prefix(slash + 1);
    ++index;
  }
}

}  // namespace

bool is_extension_id(std::string_view text) {
  if (text.size() != kIdLength) return false;
  for (char c : text)
    if (c < 'a' || c > 'p') return false;
  return true;
}

std::optional<std::string> extension_id_from_input(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_lower_letter(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && is_lower_letter(text[end])) ++end;
    const std::string_view run = text.substr(at, end - at);
    if (is_extension_id(run)) return std::string(run);
    // Jumps past the whole run, so 33 letters in a row give no id, even if 32 of them would form
    // one.
    at = end;
  }
  return std::nullopt;
}

std::optional<std::string> parse_store_url(std::string_view text) {
  const Result<url::Url> parsed = url::parse(text);
  if (!parsed) return std::nullopt;
  const url::Url& address = *parsed;
  if (address.scheme_type() != url::Scheme::Https || address.has_opaque_path()) return std::nullopt;
  // The host must match exactly; the two hosts differ in the segments expected before the id.
  if (address.hostname() == kStoreHost) return id_after(address.pathname(), {"detail"});
  if (address.hostname() == kOldStoreHost) return id_after(address.pathname(), {"webstore", "detail"});
  return std::nullopt;
}

std::optional<std::string> extension_page_url(std::string_view id, std::string_view path) {
  // Refuses ".." anywhere, even inside a name such as "a..b".
  if (!is_extension_id(id) || path.find("..") != std::string_view::npos) return std::nullopt;
  while (path.starts_with('/')) path.remove_prefix(1);
  // "popup.html" and "/popup.html" give the same address; an empty path gives the extension's
  // root.
  return fmt::format("chrome-extension://{}/{}", id, path);
}

}  // namespace orvel::extensions
