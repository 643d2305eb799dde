#pragma once

// What kind of picture a run of bytes is, judged by its first bytes only:
// the name a file or a server gives it is never trusted.

#include <string_view>

namespace orvel::images {

// "image/png", "image/jpeg", "image/gif", "image/webp" or "image/svg+xml"
// by the leading bytes; "image/x-icon" for anything else.
std::string_view sniff_image_mime(std::string_view bytes);

// A PNG, JPEG, GIF, WebP or ICO picture. SVG and unknown bytes are not:
// they could carry script.
bool is_image_data(std::string_view bytes);

}  // namespace orvel::images
