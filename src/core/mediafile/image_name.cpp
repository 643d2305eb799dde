/*
 * Names a saved image from its address and its leading bytes. image_file_name takes a base name
 * from the last non-empty path segment, decoded, sanitised and cut, and falls back to a fixed name
 * when that leaves nothing. The bytes then settle the extension: a signature they show outranks an
 * image extension in the name.
 */
#include "core/mediafile/image_name.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "core/downloads/file_names.h"
#include "core/helpers/helpers.h"
#include "core/mediafile/media_name.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"
#include "core/url/url.h"

namespace orvel::mediafile {
namespace {

constexpr std::string_view kFallbackImageName = "hình ảnh";
// Only this much of the data is searched for an SVG root.
constexpr std::size_t kSvgSniffBytes = 512;

constexpr std::string_view kImageExtensions[] = {"jpg", "jpeg", "png", "gif",  "webp", "avif", "bmp",
                                                 "ico", "svg",  "tif", "tiff", "jfif", "heic"};

// The size test comes first because substr throws when the offset lies past the end; short data
// simply does not match.
bool at(std::string_view bytes, std::size_t offset, std::string_view expected) {
  return bytes.size() >= offset + expected.size() && bytes.substr(offset, expected.size()) == expected;
}

// The last path segment that is not empty; empty when the address does not
// parse or its path does not begin with "/".
std::string last_named_segment(std::string_view url) {
  const Result<url::Url> parsed = url::parse(url);
  if (!parsed) return {};
  std::string_view path = parsed->pathname();
  if (!path.starts_with('/')) return {};
  while (path.ends_with('/')) path.remove_suffix(1);
  // "/a/b/" gives "b". A path of slashes alone is empty by now, and npos + 1 wraps to 0, so the
  // result is empty too.
  return std::string(path.substr(path.rfind('/') + 1));
}

std::string base_name(std::string_view url) {
  // A data: address carries the content itself, so its text holds no file name.
  if (url.starts_with("data:")) return std::string(kFallbackImageName);
  const std::string decoded = percent_decode_lossy(last_named_segment(url));
  std::string name = take_chars(downloads::sanitize_file_name(decoded), kMaxNameChars);
  return name.empty() ? std::string(kFallbackImageName) : name;
}

}  // namespace

std::optional<std::string_view> image_signature_extension(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (at(bytes, 0, "\x89PNG"sv)) return "png";
  if (at(bytes, 0, "\xFF\xD8\xFF"sv)) return "jpg";
  if (at(bytes, 0, "GIF8"sv)) return "gif";
  // RIFF is a container shared with other formats, so the type at offset 8 decides; bytes 4 to 7
  // hold a size and are skipped.
  if (at(bytes, 0, "RIFF"sv) && at(bytes, 8, "WEBP"sv)) return "webp";
  if (at(bytes, 4, "ftyp"sv) && (at(bytes, 8, "avif"sv) || at(bytes, 8, "avis"sv))) return "avif";
  if (at(bytes, 0, "BM"sv)) return "bmp";
  // The sv suffix keeps the zero bytes. As a plain C string this would have length 0 and match all
  // data.
  if (at(bytes, 0, "\x00\x00\x01\x00"sv)) return "ico";
  // The root may follow an XML declaration or a comment, so it is sought anywhere in the head. The
  // cut can split a character, which the repair puts right.
  const std::string head = text::ascii_lower(text::repair_utf8(bytes.substr(0, kSvgSniffBytes)));
  if (head.find("<svg") != std::string::npos) return "svg";
  return std::nullopt;
}

std::string image_file_name(std::string_view url, std::string_view bytes) {
  const std::optional<std::string_view> sniffed = image_signature_extension(bytes);
  const std::string name = base_name(url);
  const std::size_t dot = name.rfind('.');
  // A dot at index 0 begins the name and marks no extension.
  const bool has_extension = dot != std::string::npos && dot != 0;
  const std::string extension = has_extension ? text::ascii_lower(name.substr(dot + 1)) : std::string();
  const bool image_extension = has_extension && std::find(std::begin(kImageExtensions), std::end(kImageExtensions),
                                                          extension) != std::end(kImageExtensions);
  if (image_extension) {
    if (!sniffed) return name;
    // "jpeg" and "jfif" are other extensions for JPEG data, so "photo.jpeg" keeps its name.
    const bool same = extension == *sniffed || (*sniffed == "jpg" && (extension == "jpeg" || extension == "jfif"));
    if (same) return name;
    // "photo.png" holding WebP data becomes "photo.webp".
    return fmt::format("{}.{}", name.substr(0, dot), *sniffed);
  }
  // An ending that is not an image extension stays in the name: "view.php" with PNG data becomes
  // "view.php.png".
  return fmt::format("{}.{}", name, sniffed.value_or("jpg"));
}

}  // namespace orvel::mediafile
