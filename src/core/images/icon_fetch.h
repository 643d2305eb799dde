#pragma once

// Getting a site's icon from the network: the icon a loaded page declares
// (by its address, which may be a data: address) and the well-known icon
// files of a site. Every fetch goes through the agent that reaches public
// addresses only, and every answer must be a picture that decodes before it
// is kept. Worker threads only: these block on the network and decode.

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/images/icon_check.h"
#include "core/net/public_resolver.h"

namespace orvel::images {

// The most bytes of an icon, fetched or decoded from a data: address.
inline constexpr size_t kMaxIconBytes = 524'288;
// The longest icon address a page may declare; a data: address is the
// icon itself, and a page's multi-megabyte one is not a site icon.
inline constexpr size_t kMaxIconAddress = 700'000;

struct IconFetchConfig {
  std::string user_agent;
  net::PublicResolver resolver{};
  std::stop_token stop{};
  ToolkitDecode toolkit{};
};

// The bytes a data: address carries: Base64 after ";base64", else the
// raw rest (no percent-decoding). Nothing without a comma, for bad
// Base64, or for more than kMaxIconBytes.
std::optional<std::string> data_url_bytes(std::string_view address);

// The icon at `address` (data:, http or https) when it is a usable icon:
// one GET of at most kMaxIconBytes within 6 s, a 2xx answer. Every failure
// is nothing.
std::optional<std::string> fetch_favicon(std::string_view address, const IconFetchConfig& config);

// Whether the icon fetcher takes an answer of this content type: a missing
// header, or one with bytes that are not visible ASCII, is taken; an
// empty one, or one of visible ASCII not beginning with "image/", is not.
bool icon_content_type_allowed(std::optional<std::string_view> content_type);

// Fetches the well-known icon of every host without an icon file in
// `folder` ("https://<host>/apple-touch-icon.png", then
// "https://<host>/favicon.ico") within 5 s each and writes the first
// usable one of more than 64 bytes. Stops early when asked to.
void fetch_site_icons_into(const std::filesystem::path& folder, const std::vector<std::string>& hosts,
                           const IconFetchConfig& config);

}  // namespace orvel::images
