#pragma once

// Reading a request for the browser's own pages: the path it asks for,
// whether it came from one of those pages, and the names its path holds.
// Everything here is outside input: the requesting page chooses the
// address and, within limits, its headers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::origin {

// The path of an address on the internal origin, cut before its query or
// fragment; "/" when it has none. Nothing for any other origin (another
// host, a port, another scheme).
std::optional<std::string_view> request_path(std::string_view url);

// A Referer that names one of the browser's own pages: visible ASCII (and
// tab) only, starting with "orvel://".
bool referer_is_internal(std::string_view value);

// Whether the headers hold no Referer, or only Referers of the browser's
// own pages (names compared without case).
bool referers_are_internal(const std::vector<std::pair<std::string, std::string>>& headers);

// The routes of images only the browser's own pages may read: tab icons
// and thumbnails, link pictures, site and extension icons, the new-tab
// background.
bool is_private_route(std::string_view path);

// The embedded file a path asks for: a page name (the path without its
// leading slashes: "" and "newtab" the new-tab page, "privacy" the settings
// page, …) or "ui/" and a file name. Nothing for any other path and for a
// file name that is empty, starts with "/" or holds "..".
std::optional<std::string_view> asset_name_for(std::string_view path);

// The Content-Type of an embedded file, by the extension of its name.
std::string_view asset_content_type(std::string_view name);

// A tab id in decimal, one leading "+" allowed; 0 (no tab's id) for
// anything else, an empty text or an overflow.
uint64_t tab_id_of(std::string_view text);

// "<profile id>/<extension folder>", cut at the first "/"; nothing when
// there is none.
struct ExtensionIconRef {
  std::string_view profile;
  std::string_view dir;
};
std::optional<ExtensionIconRef> extension_icon_ref(std::string_view rest);

// A relative path that stays inside the folder it is joined to: not empty,
// not absolute, no ".." component.
bool is_contained_path(std::string_view path);

}  // namespace orvel::origin
