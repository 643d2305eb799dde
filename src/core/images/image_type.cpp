/*
 * Matches leading magic bytes to a MIME name, and rests the stricter raster-or-ICO test on that
 * same match.
 */
#include "core/images/image_type.h"

namespace orvel::images {

std::string_view sniff_image_mime(std::string_view bytes) {
  if (bytes.size() >= 4) {
    if (bytes.starts_with("\x89PNG")) return "image/png";
    if (bytes.starts_with("\xFF\xD8")) return "image/jpeg";
    if (bytes.starts_with("GIF8")) return "image/gif";
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
    if (bytes.starts_with("<svg") || bytes.starts_with("<?xml")) return "image/svg+xml";
  } else if (bytes.size() >= 2 && bytes.starts_with("\xFF\xD8")) {
    return "image/jpeg";
  }
  return "image/x-icon";
}

bool is_image_data(std::string_view bytes) {
  const std::string_view type = sniff_image_mime(bytes);
  if (type == "image/png" || type == "image/jpeg" || type == "image/gif" || type == "image/webp") return true;
  // The sniffer also answers "image/x-icon" for bytes it does not know, so the ICO signature
  // itself is compared here. The explicit length 4 is needed because the literal starts with a
  // zero byte.
  return bytes.size() >= 4 && bytes.starts_with(std::string_view("\0\0\1\0", 4));
}

}  // namespace orvel::images
