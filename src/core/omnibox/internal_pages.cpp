/*
 * Translates between the two address forms of the browser's own pages. internal_page_url builds
 * the internal form, display_url goes back to the short one, and both drop surplus slashes before
 * the page name. The first entry of kInternalPageNames doubles as the default page, so its place
 * in the array matters.
 */
#include "core/omnibox/internal_pages.h"

#include <algorithm>

#include "core/text/ascii.h"

namespace orvel::omnibox {
namespace {

std::string_view drop_leading_slashes(std::string_view text) {
  const std::size_t at = text.find_first_not_of('/');
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

bool is_known_page(std::string_view name) {
  return std::find(kInternalPageNames.begin(), kInternalPageNames.end(), name) != kInternalPageNames.end();
}

}  // namespace

PathSplit split_path_suffix(std::string_view text) {
  // Without a separator the search gives npos, which substr would reject by throwing; the size
  // gives an empty rest instead.
  const std::size_t at = std::min(text.find_first_of("/?#"), text.size());
  return {text.substr(0, at), text.substr(at)};
}

bool is_internal_page_url(std::string_view address) {
  return tabs::is_internal_origin_url(address);
}

bool is_internal_short_form(std::string_view address) {
  if (address.size() < kDisplayPrefix.size() ||
      text::ascii_lower(address.substr(0, kDisplayPrefix.size())) != kDisplayPrefix)
    return false;
  // The prefix is put back in lower case, so that capitals in it do not hide an internal address.
  return !is_internal_page_url(std::string(kDisplayPrefix) + std::string(address.substr(kDisplayPrefix.size())));
}

std::string internal_page_url(std::string_view text) {
  while (text.starts_with(kDisplayPrefix)) text.remove_prefix(kDisplayPrefix.size());
  const PathSplit split = split_path_suffix(drop_leading_slashes(text));
  // Names match exactly: "Settings" is unknown and opens the default page, as does empty text.
  const std::string_view name = is_known_page(split.head) ? split.head : kInternalPageNames.front();
  std::string out(kInternalOrigin);
  out.push_back('/');
  out.append(name);
  out.append(split.rest);
  return out;
}

std::optional<std::string_view> internal_page_name(std::string_view address) {
  if (!is_internal_page_url(address)) return std::nullopt;
  const std::string_view name = split_path_suffix(drop_leading_slashes(address.substr(kInternalOrigin.size()))).head;
  // A name outside the table is returned as it stands, as a view into the address.
  return name.empty() ? kInternalPageNames.front() : name;
}

std::string display_url(std::string_view address) {
  if (const auto name = internal_page_name(address)) {
    // Any query or fragment of the new-tab page is dropped with it.
    if (*name == kInternalPageNames.front()) return {};
    std::string out(kDisplayPrefix);
    out.append(drop_leading_slashes(address.substr(kInternalOrigin.size())));
    return out;
  }
  if (address == "about:blank") return {};
  return std::string(address);
}

}  // namespace orvel::omnibox
