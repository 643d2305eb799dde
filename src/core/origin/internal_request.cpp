/*
 * Answers questions about one request to the browser's own pages from its text alone, without
 * opening files or keeping state. request_path first reduces the address to a path; that path is
 * then tested as a private route or turned into an embedded asset's name, whose extension gives
 * the content type. The views returned point into the caller's text or into constant tables, so a
 * path must not outlive the address it was cut from.
 */
#include "core/origin/internal_request.h"

#include <algorithm>
#include <array>

#include "core/tabs/security.h"
#include "core/text/ascii.h"
#include "core/text/decimal.h"

namespace orvel::origin {
namespace {

constexpr std::string_view kShortPrefix = "orvel://";

// Each ends in "/" so that a longer name such as "/thumbs" does not match; the background route is
// compared whole in is_private_route.
constexpr std::array<std::string_view, 6> kPrivatePrefixes{"/favicon/",   "/thumb/",    "/linkimg/",
                                                           "/site-icon/", "/ext-icon/", "/page-source/"};

struct PageEntry {
  std::string_view name;
  std::string_view asset;
};

constexpr std::array<PageEntry, 16> kPages{{
    {"", "pages/newtab.html"},
    {"shell", "shell.html"},
    {"popup", "popup.html"},
    {"mini", "mini.html"},
    {"sidepanel", "sidepanel.html"},
    {"newtab", "pages/newtab.html"},
    {"settings", "pages/settings.html"},
    {"privacy", "pages/settings.html"},
    {"history", "pages/history.html"},
    {"bookmarks", "pages/bookmarks.html"},
    {"downloads", "pages/downloads.html"},
    {"tasks", "pages/tasks.html"},
    {"about", "pages/about.html"},
    {"whatsnew", "pages/whatsnew.html"},
    {"recovery", "pages/recovery.html"},
    {"source", "pages/source.html"},
}};

struct TypeEntry {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array<TypeEntry, 10> kTypes{{
    {"js", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
}};

bool visible_ascii(std::string_view text) {
  // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned (above
  // 0x7E).
  return std::ranges::all_of(text, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

}  // namespace

std::optional<std::string_view> request_path(std::string_view url) {
  if (!tabs::is_internal_origin_url(url)) return std::nullopt;
  std::string_view rest = url.substr(tabs::kInternalOrigin.size());
  rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
  return rest.empty() ? std::string_view("/") : rest;
}

bool referer_is_internal(std::string_view value) {
  return visible_ascii(value) && value.starts_with(kShortPrefix);
}

bool referers_are_internal(const std::vector<std::pair<std::string, std::string>>& headers) {
  // One foreign Referer among several is enough to fail.
  return std::ranges::all_of(headers, [](const auto& header) {
    return text::ascii_lower(header.first) != "referer" || referer_is_internal(header.second);
  });
}

bool is_private_route(std::string_view path) {
  return path == "/newtab-bg" ||
         std::ranges::any_of(kPrivatePrefixes, [&](std::string_view prefix) { return path.starts_with(prefix); });
}

std::optional<std::string_view> asset_name_for(std::string_view path) {
  // Leading slashes all go, so "/" becomes "", the new-tab entry; a trailing one stays, so
  // "settings/" names no page.
  const std::string_view name = path.substr(std::min(path.find_first_not_of('/'), path.size()));
  std::optional<std::string_view> asset;
  // "ui/js/a.js" gives "js/a.js". Two dots are refused anywhere in the name, even inside
  // "a..b.js", unlike in is_contained_path.
  if (const auto* page = std::ranges::find(kPages, name, &PageEntry::name); page != kPages.end())
    asset = page->asset;
  else if (name.starts_with("ui/"))
    asset = name.substr(3);
  // Names are relative and stay so: no asset is named with a leading "/".
  if (!asset || asset->empty() || asset->starts_with('/') || asset->find("..") != std::string_view::npos)
    return std::nullopt;
  return asset;
}

std::string_view asset_content_type(std::string_view name) {
  // Without a "/" rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
  const std::string_view file = name.substr(std::min(name.rfind('/') + 1, name.size()));
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) {
    // Taken after the last dot and compared with case: "app.min.js" gives "js", while "PNG" gets
    // the fallback type.
    const std::string_view extension = file.substr(dot + 1);
    if (const auto* entry = std::ranges::find(kTypes, extension, &TypeEntry::extension); entry != kTypes.end())
      return entry->type;
  }
  return "application/octet-stream";
}

uint64_t tab_id_of(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return text::parse_decimal_u64(text).value_or(0);
}

std::optional<ExtensionIconRef> extension_icon_ref(std::string_view rest) {
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // Either half may be empty, and `dir` keeps later slashes: "p/a/b" gives "p" and "a/b".
  return ExtensionIconRef{rest.substr(0, slash), rest.substr(slash + 1)};
}

bool is_contained_path(std::string_view path) {
  if (path.empty() || path.starts_with('/')) return false;
  while (!path.empty()) {
    const std::size_t slash = std::min(path.find('/'), path.size());
    if (path.substr(0, slash) == "..") return false;
    // The min keeps the last component, which has no slash after it, from stepping past the end.
    path.remove_prefix(std::min(slash + 1, path.size()));
  }
  return true;
}

}  // namespace orvel::origin
