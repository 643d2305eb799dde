/*
 * Checks how a picture's type is read from its first bytes and how that type shapes the name of
 * the saved file. image_signature_extension is tested alone, then image_file_name, which takes the
 * stem from the address and lets the bytes decide on the extension.
 */
#include "core/mediafile/image_name.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::mediafile {
namespace {

using namespace std::string_literals;

const std::string kPng = "\x89PNG\r\n\x1a\n"s;
const std::string kJpeg = "\xFF\xD8\xFF\xE0"s;
// The s suffix keeps the zero bytes; a plain literal would end at the first one.
const std::string kWebp = "RIFF\x10\x00\x00\x00WEBPVP8 "s;

TEST(ImageSignatureExtension, ByTheFirstBytes) {
  struct Case {
    std::string bytes;
    std::optional<std::string_view> extension;
  };
  // The literals are split after \x1c because the f of "ftyp" is a hexadecimal digit and would be
  // read as part of the escape. RIFF alone is not enough, as the WAVE row shows.
  const Case cases[] = {
      {kPng, "png"},
      {kJpeg, "jpg"},
      {"GIF89a", "gif"},
      {kWebp, "webp"},
      {"RIFF\0\0\0\0WAVE"s, std::nullopt},
      {"\0\0\0\x1c"
       "ftypavif"s,
       "avif"},
      {"\0\0\0\x1c"
       "ftypavis"s,
       "avif"},
      {"\0\0\0\x1c"
       "ftypheic"s,
       std::nullopt},
      {"BM....", "bmp"},
      {"\0\0\1\0\1\0"s, "ico"},
      {"<?xml version='1.0'?>\n<SVG xmlns='http://www.w3.org/2000/svg'>", "svg"},
      {std::string(600, ' ') + "<svg>", std::nullopt},  // beyond the first 512 bytes
      {"\x89PN"s, std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(image_signature_extension(c.bytes), c.extension) << c.bytes.substr(0, 20);
}

TEST(ImageFileName, TheAddressNameWithTheExtensionTheBytesShow) {
  struct Case {
    std::string_view url;
    std::string bytes;
    std::string_view name;
  };
  // An extension that already suits the bytes stays as written, so "photo.jpeg" and "photo.JFIF"
  // are kept while "photo.png" with JPEG bytes becomes "photo.jpg". With unknown bytes "shot.tiff"
  // keeps its ending, and "download.php" gets ".jpg" added.
  const Case cases[] = {
      {"data:image/png;base64,iVBORw0KGgo=", kPng, "hình ảnh.png"},
      {"https://e.com/photo.png", kJpeg, "photo.jpg"},
      {"https://e.com/photo.jpeg", kJpeg, "photo.jpeg"},
      {"https://e.com/photo.JFIF", kJpeg, "photo.JFIF"},
      {"https://e.com/photo", kWebp, "photo.webp"},
      {"https://e.com/download.php?id=1", "unknown", "download.php.jpg"},
      {"https://e.com/a+b.gif", "GIF89a", "a+b.gif"},
      {"https://e.com/gallery/", kPng, "gallery.png"},
      {"https://e.com/shot.tiff", "unknown", "shot.tiff"},
      {"https://e.com/", "unknown", "hình ảnh.jpg"},
      {"https://e.com/%E1%BA%A3nh%20m%E1%BB%9Bi.png", kPng, "ảnh mới.png"},
      {"https://e.com/a%3Ab.png", kPng, "a_b.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(image_file_name(c.url, c.bytes), c.name) << c.url;
}

}  // namespace
}  // namespace orvel::mediafile
